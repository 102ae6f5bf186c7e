#include "ui/sidebar_panel.h"

#include <imgui.h>

#include "text/unicode.h"
#include "ui/widgets.h"
#include "version/version.h"

namespace orvane::ui {
namespace {

// A small button whose label is fixed text drawn in `color`.
bool small_button_colored(const char* label, Rgba color) {
    ImGui::PushStyleColor(ImGuiCol_Text, im(color));
    const bool clicked = ImGui::SmallButton(label);
    ImGui::PopStyleColor();
    return clicked;
}

void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30.0f);
        label(text);
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

// Lays items out from the right edge of the row leftwards: each call places
// the next item to the left of the previous one.
class RightToLeft {
public:
    RightToLeft(float right, float top, float row_height) : x_(right), top_(top), height_(row_height) {}
    // Positions the cursor for an item of this width, vertically centred.
    void place(float width, float item_height) {
        x_ -= width;
        ImGui::SetCursorScreenPos(ImVec2(x_, top_ + (height_ - item_height) * 0.5f));
    }
    void gap(float width) { x_ -= width; }
    void spacing() { x_ -= ImGui::GetStyle().ItemSpacing.x; }
    float x() const { return x_; }

private:
    float x_, top_, height_;
};

}  // namespace

std::string header_title(std::string_view title_setting) {
    std::string_view t = text::trim_unicode_space(title_setting);
    return t.empty() ? std::string("Orvane") : std::string(t);
}

std::string release_hover_text(const ReleaseBadge& release) {
    return "Install orvane " + release.version + " (you are on " + kVersion + ")\n\n" + release.notes;
}

ToolbarChoice import_export_menu() {
    ToolbarChoice choice = ToolbarChoice::None;
    if (ImGui::Button("Import config\u2026")) {
        ImGui::CloseCurrentPopup();
        choice = ToolbarChoice::ImportConfig;
    }
    hover_text("Settings + tab names from a .toml");
    if (ImGui::Button("Export config\u2026")) {
        ImGui::CloseCurrentPopup();
        choice = ToolbarChoice::ExportConfig;
    }
    hover_text("Settings + tab names to a .toml");
    return choice;
}

ToolbarChoice sidebar_toolbar(const SidebarHeaderView& header) {
    const Palette& p = current_palette();
    ToolbarChoice choice = ToolbarChoice::None;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float row_h = ImGui::GetFrameHeight();
    const float small_h = ImGui::GetFontSize();
    RightToLeft lay(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x, start.y, row_h);

    lay.gap(6);
    lay.place(text_button_width("+"), small_h);
    if (ImGui::SmallButton("+")) choice = ToolbarChoice::NewTab;
    hover_text("New tab (Ctrl+Shift+T)");

    lay.spacing();
    lay.place(text_button_width("\u2699"), small_h);
    if (ImGui::SmallButton("\u2699")) choice = ToolbarChoice::ToggleSettings;
    hover_text("Settings: palette, title, opacity (Ctrl+,)");

    if (header.release) {
        // The version is outside text: drawn as given, never part of the id.
        const std::string caption = "\u2b06 " + header.release->version;
        lay.spacing();
        lay.place(text_button_width(caption), small_h);
        ImGui::PushStyleColor(ImGuiCol_Text, im(p.accent));
        if (text_button("##install", caption, true)) choice = ToolbarChoice::InstallUpdate;
        ImGui::PopStyleColor();
        hover_text(release_hover_text(*header.release));
    }

    lay.spacing();
    lay.place(text_button_width("\u27f3"), small_h);
    ImGui::BeginDisabled(header.claude_update_running);
    if (small_button_colored("\u27f3", kClaudeOrange)) choice = ToolbarChoice::UpdateClaudeCode;
    ImGui::EndDisabled();
    hover_text("Update Claude Code: kills every running Claude, then runs `claude update`");

    lay.spacing();
    lay.place(text_button_width("\u21c5"), row_h);
    if (ImGui::Button("\u21c5")) ImGui::OpenPopup("##import-export");
    hover_text("Import / export");
    if (ImGui::BeginPopup("##import-export")) {
        ToolbarChoice c = import_export_menu();
        if (c != ToolbarChoice::None) choice = c;
        ImGui::EndPopup();
    }
    // Leave the cursor below the header row.
    ImGui::SetCursorScreenPos(ImVec2(start.x, start.y + row_h));
    ImGui::Dummy(ImVec2(0, 0));
    return choice;
}

void sidebar_header(SidebarHost& host) {
    const SidebarHeaderView header = host.header();
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const float row_h = ImGui::GetFrameHeight();
    // Title, 10 px from the left, vertically centred on the row.
    ImGui::SetCursorScreenPos(ImVec2(row.x + 10, row.y + (row_h - ImGui::GetFontSize()) * 0.5f));
    strong_label(header_title(header.title), current_palette().accent);
    ImGui::SetCursorScreenPos(row);
    const ToolbarChoice choice = sidebar_toolbar(header);
    if (choice != ToolbarChoice::None) host.toolbar(choice);
}

void sidebar_panel(SidebarHost& host, const platform::InputEvents& input, float t) {
    ImGui::Dummy(ImVec2(0, 10));
    sidebar_header(host);
    ImGui::Dummy(ImVec2(0, 8));
    TabRowAction slot;
    const TabListView rows = host.tab_rows();
    if (ImGui::BeginChild("##tabs", ImVec2(0, 0), false)) tab_list(rows, slot, input, t);
    ImGui::EndChild();
    if (!slot.empty()) host.carry_out(slot);
}

}  // namespace orvane::ui
