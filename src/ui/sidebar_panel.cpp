#include "ui/sidebar_panel.h"

#include <algorithm>

#include <imgui.h>

#include "text/unicode.h"
#include "ui/text_fit.h"
#include "ui/tool_button.h"
#include "ui/widgets.h"
#include "version/version.h"

namespace orvane::ui {
namespace {

void hover_text(std::string_view text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        tooltip_lines({text});
    }
}

constexpr float kTitleInset = 10;   // the title's distance from the row's left edge
constexpr float kToolbarMargin = 6; // the last button's distance from the right edge
constexpr float kNarrowestGap = 3;  // the gap between buttons when the title needs room

// The release button's caption beside its icon; none when compact.
std::string release_caption(const ReleaseBadge& release, bool compact) { return compact ? std::string() : release.version; }

// Puts the cursor at an item's left edge, vertically centred on the row.
void place(float left, float row_top, float row_h, float item_h) {
    ImGui::SetCursorScreenPos(ImVec2(left, row_top + (row_h - item_h) * 0.5f));
}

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

HeaderLayout layout_header(float left, float right, float title_width, std::span<const ToolbarItemWidth> items,
                           float spacing) {
    const std::size_t n = items.size();
    HeaderLayout out;
    out.compact.assign(n, false);
    float widths = 0, compact_widths = 0;
    for (const auto& it : items) {
        widths += it.full;
        compact_widths += std::min(it.compact, it.full);
    }
    // The gaps: one between each pair of items and one before the title.
    float gap = spacing, margin = kToolbarMargin;
    const float room = right - (left + kTitleInset);
    float title_room = room - (widths + gap * float(n) + margin);
    // The title keeps its whole width before any button keeps its caption:
    // the release button shortens to its icon, then the gaps narrow a little.
    if (title_room < title_width) {
        for (std::size_t i = 0; i < n; ++i) out.compact[i] = items[i].compact < items[i].full;
        widths = compact_widths;
        title_room = room - (widths + gap * float(n) + margin);
    }
    if (title_room < title_width && title_room >= 0 && n > 0) {
        gap = std::max(std::min(gap, kNarrowestGap), gap - (title_width - title_room) / float(n));
        title_room = room - (widths + gap * float(n) + margin);
    }
    if (title_room < 0 && n > 0) {
        gap = std::max(0.0f, gap + title_room / float(n));
        title_room = room - (widths + gap * float(n) + margin);
    }
    if (title_room < 0) {
        margin = std::max(0.0f, margin + title_room);
        title_room = room - (widths + gap * float(n) + margin);
    }
    out.title_room = std::clamp(title_width, 0.0f, std::max(0.0f, title_room));
    float x = right - margin;
    for (std::size_t i = 0; i < n; ++i) {
        x -= out.compact[i] ? items[i].compact : items[i].full;
        out.item_left.push_back(std::max(x, left));  // nothing leaves the row
        x -= gap;
    }
    return out;
}

std::vector<ToolbarItemWidth> toolbar_item_widths(const SidebarHeaderView& header) {
    const float icon = tool_button_width();
    std::vector<ToolbarItemWidth> items{{icon, icon}, {icon, icon}};
    if (header.release) items.push_back({tool_button_width(release_caption(*header.release, false)), icon});
    items.push_back({icon, icon});
    items.push_back({icon, icon});
    return items;
}

ToolbarChoice sidebar_toolbar(const SidebarHeaderView& header, const HeaderLayout& layout) {
    const Palette& p = current_palette();
    ToolbarChoice choice = ToolbarChoice::None;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float row_h = ImGui::GetFrameHeight();
    std::size_t k = 0;
    // Every button has the row's height; the next one's place, and whether
    // it is drawn compact.
    auto next = [&] {
        if (k < layout.item_left.size()) place(layout.item_left[k], start.y, row_h, row_h);
        return k < layout.compact.size() && layout.compact[k++];
    };

    next();
    if (tool_button("##new-tab", Icon::Plus, p.foreground)) choice = ToolbarChoice::NewTab;
    hover_text("New tab (Ctrl+Shift+T)");

    next();
    if (tool_button("##settings", Icon::Gear, p.foreground)) choice = ToolbarChoice::ToggleSettings;
    hover_text("Settings: palette, title, opacity (Ctrl+,)");

    if (header.release) {
        // The version is outside text: drawn as given, never part of the id.
        const std::string caption = release_caption(*header.release, next());
        if (tool_button("##install", Icon::Release, p.accent, caption)) choice = ToolbarChoice::InstallUpdate;
        hover_text(release_hover_text(*header.release));
    }

    next();
    ImGui::BeginDisabled(header.claude_update_running);
    if (tool_button("##update-claude", Icon::Refresh, kClaudeOrange)) choice = ToolbarChoice::UpdateClaudeCode;
    ImGui::EndDisabled();
    hover_text("Update Claude Code: kills every running Claude, then runs `claude update`");

    next();
    if (tool_button("##import-export-button", Icon::ImportExport, p.foreground)) ImGui::OpenPopup("##import-export");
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
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    const std::string title = header_title(header.title);
    const std::vector<ToolbarItemWidth> items = toolbar_item_widths(header);
    const HeaderLayout layout =
        layout_header(row.x, right, strong_label_width(title), items, ImGui::GetStyle().ItemSpacing.x);
    // Title, 10 px from the left, vertically centred on the row.
    ImGui::SetCursorScreenPos(ImVec2(row.x + kTitleInset, row.y + (row_h - ImGui::GetFontSize()) * 0.5f));
    strong_label(fit_text(title, layout.title_room, strong_label_width), current_palette().accent);
    ImGui::SetCursorScreenPos(row);
    const ToolbarChoice choice = sidebar_toolbar(header, layout);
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
