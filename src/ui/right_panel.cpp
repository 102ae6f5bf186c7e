// The right panel's CLAUDE and PORTS sections and the order of all three.
#include "ui/right_panel.h"

#include <initializer_list>

#include "ui/right_panel_texts.h"
#include "ui/text_fit.h"
#include "ui/tool_button.h"
#include "ui/widgets.h"

namespace orvane::ui {

void hover_text(std::string_view text) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    tooltip_lines({text});
}

namespace {

void vertical_space(float px) { ImGui::Dummy(ImVec2(0, px)); }

// A label that senses clicks, in the hyperlink colour, underlined and with a
// pointing hand while hovered. True when clicked this frame.
bool link(std::string_view text, ImFont* font) {
    if (font) ImGui::PushFont(font);
    colored_label(text, current_visuals().hyperlink);
    if (font) ImGui::PopFont();
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x, hi.y - 1), ImVec2(hi.x, hi.y - 1),
                                            im(current_visuals().hyperlink));
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

void claude_status_row(ActivityState activity, float t, const ClaudeStateLook& look) {
    ImGui::Dummy(ImVec2(20, 20));
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    const ImVec2 centre((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
    ImDrawList* painter = ImGui::GetWindowDrawList();
    if (activity == ActivityState::Working)
        paint_claude_icon(painter, centre.x, centre.y, 8.5f, t);
    else if (look.icon == ClaudeIcon::Mark)
        paint_text(painter, 14.0f, centre, ImVec2(0.5f, 0.5f), look.color, "\u2733");
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    wrapped_label(look.text, look.color);
}

// A caption for `room`: the whole caption when it fits, else the shorter
// one, cut with "…" when even that does not fit.
std::string fitting_caption(std::initializer_list<std::string_view> captions, float room) {
    std::string_view last;
    for (std::string_view c : captions) {
        last = c;
        if (label_width(c) <= room) return std::string(c);
    }
    return fit_text(last, room, label_width);
}

void claude_section(const RightPanelSnapshot& snap, RightPanelRequests& requests, float t) {
    vertical_space(10);
    muted_label("CLAUDE");
    claude_status_row(snap.activity, t, claude_state_look(snap.activity));
    const float room = ImGui::GetContentRegionAvail().x;
    if (!snap.hooks_installed) {
        wrapped_label("Precise states need Claude Code hooks. Without them, activity is guessed from output.",
                      current_palette().muted);
        // The id keeps the button's identity whichever caption shows.
        const std::string enable =
            fitting_caption({"Enable Claude integration", "Enable integration"},
                            room - 2 * ImGui::GetStyle().FramePadding.x) +
            "###enable-hooks";
        if (ImGui::Button(enable.c_str())) requests.enable_hooks_requested = true;
        hover_text("Adds orvane hooks to ~/.claude/settings.json (backup kept, your hooks untouched)");
    }
    vertical_space(4);
    const std::string caption =
        fitting_caption({update_button_caption(snap.update_job_running),
                         snap.update_job_running ? "Updating\u2026" : "Update Claude"},
                        room - icon_caption_button_width(""));
    ImGui::BeginDisabled(snap.update_job_running);
    if (icon_caption_button("##update-claude", Icon::Refresh, kClaudeOrange, caption))
        requests.claude_update_requested = true;
    ImGui::EndDisabled();
    hover_text("Kills every running Claude, then runs `claude update` in a new tab");
}

const char* const kKill = "\u2715";
const char* const kCopy = "\u29C9";

float port_actions_width() {
    return text_button_width(kCopy) + ImGui::GetStyle().ItemSpacing.x + text_button_width(kKill);
}

// The two buttons at the right edge of a port row: copy, then kill at the
// very end. The row's texts were fitted so that they always end before it.
void port_actions(const ListeningPort& port, const RightPanelServices& services) {
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - port_actions_width());
    if (ImGui::SmallButton(kCopy) && services.set_clipboard) services.set_clipboard(localhost_url(port.port));
    hover_text("Copy URL");
    ImGui::SameLine();
    if (ImGui::SmallButton(kKill) && services.kill_process_tree) services.kill_process_tree(port.pid, port.start_time);
    hover_text(kill_pid_hover(port.pid));
}

void port_row(const ListeningPort& port, const RightPanelServices& services) {
    ImFont* port_font = services.mono_bold ? services.mono_bold : services.mono;
    const std::string dot = "\u25CF", label = port_label(port.port), claude = port.is_claude ? "\u2733 claude" : "";
    // The dot, the port, the process name and the Claude mark share what the
    // buttons leave; the name gives way first, then the mark, then the port.
    enum { Dot, Port, Name, Mark };
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float budget = ImGui::GetContentRegionAvail().x - port_actions_width() - spacing * (claude.empty() ? 3 : 4);
    const std::size_t order[] = {Name, Mark, Port};
    const std::vector<float> room = shrink_to_fit(
        {label_width(dot), label_width_in(port_font, label), label_width(port.process_name), label_width(claude)}, order,
        budget);
    const TextWidth in_font = [&](std::string_view t) { return label_width_in(port_font, t); };
    
    colored_label(dot, port_dot_color(port));
    ImGui::SameLine();
    if (link(fit_text(label, room[Port], in_font), port_font) && services.open_url)
        services.open_url(localhost_url(port.port));
    hover_text(open_url_hover(port.port));
    ImGui::SameLine();
    colored_label(fit_text(port.process_name, room[Name], label_width), current_palette().muted);
    if (port.is_claude) {
        ImGui::SameLine();
        colored_label(fit_text(claude, room[Mark], label_width), kClaudeOrange);
    }
    port_actions(port, services);
}

void ports_section(const RightPanelSnapshot& snap, const RightPanelServices& services) {
    vertical_space(14);
    muted_label("PORTS");
    if (snap.ports.empty()) {
        wrapped_label("No listening ports from this tab", current_palette().muted);
        return;
    }
    for (std::size_t i = 0; i < snap.ports.size(); ++i) {
        ImGui::PushID(int(i));
        port_row(snap.ports[i], services);
        ImGui::PopID();
    }
}

}  // namespace

void right_panel_content(const RightPanelSnapshot& snapshot, const RightPanelServices& services,
                         std::optional<DiffView>& diff_view, RightPanelRequests& requests, float t) {
    claude_section(snapshot, requests, t);
    ports_section(snapshot, services);
    git_section(snapshot, services, diff_view);
}

}  // namespace orvane::ui
