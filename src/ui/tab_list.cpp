/*
 * Draws the left panel's tab rows with Dear ImGui, one per tab under its own ID scope. Each normal
 * row places an invisible button, paints over it through the window draw list and takes every
 * decision (flags, stripe, subtitle, badge layout, text room) from the tab_row_model functions.
 * The row at the open rename index gets a label and text field in its place. Clicks, Enter, Escape
 * and context-menu choices only go into the shared TabRowAction, where each report overwrites the
 * one before, so within a frame the last report wins.
 */
#include "ui/tab_list.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/desktop_words.h"
#include "ui/icons.h"
#include "ui/text_fit.h"
#include "ui/widgets.h"

namespace orvane::ui {
namespace {

constexpr float kRowHeight = 46.0f;
constexpr const char* kIdleMark = "\u2733";
constexpr const char* kDoneMark = "\u2713";

// Any tone without its own case, Muted included, falls through to the palette's muted colour.
Rgba subtitle_color(SubtitleTone tone, const Palette& p) {
    switch (tone) {
    case SubtitleTone::ClaudeOrange: return kClaudeOrange;
    case SubtitleTone::Danger: return p.danger;
    case SubtitleTone::Amber: return kUnsentAmber;
    case SubtitleTone::Muted: break;
    }
    return p.muted;
}

// An outline whose stroke lies inside the rectangle's edge.
void inner_outline(ImDrawList* dl, ImVec2 a, ImVec2 b, Rgba c, float radius, float width) {
    // AddRect strokes centred on its path, so moving each edge in by half the width keeps the
    // whole stroke inside a to b.
    const float h = width * 0.5f;
    dl->AddRect(ImVec2(a.x + h, a.y + h), ImVec2(b.x - h, b.y - h), im(c), radius, 0, width);
}

void normal_row(std::size_t i, const TabRowView& row, bool active, TabRowAction& slot, float t) {
    const Palette& p = current_palette();
    // The floor of 1 px keeps the button's size nonzero when the panel has no width left, which
    // InvisibleButton requires.
    const float w = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    // The middle button is enabled as well so that a middle click registers as an item click and
    // can close the tab.
    ImGui::InvisibleButton("##row", ImVec2(w, kRowHeight),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonMiddle);
    const bool hovered = ImGui::IsItemHovered();
    const bool clicked = ImGui::IsItemClicked(ImGuiMouseButton_Left);
    // Checked against hover rather than the item, because the second click of a double click does
    // not have to press the button again.
    const bool double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    const bool middle = ImGui::IsItemClicked(ImGuiMouseButton_Middle);
    const ImVec2 r0 = ImGui::GetItemRectMin(), r1 = ImGui::GetItemRectMax();
    const float x0 = r0.x, y0 = r0.y, x1 = r1.x, y1 = r1.y, cy = (y0 + y1) * 0.5f;
    ImDrawList* dl = ImGui::GetWindowDrawList();

    // Background.
    const ImVec2 bg0(x0 + 6, y0 + 2), bg1(x1 - 6, y1 - 2);
    if (active) dl->AddRectFilled(bg0, bg1, im(p.surface), 6);
    else if (hovered) dl->AddRectFilled(bg0, bg1, im(scaled(p.surface, 0.6f)), 6);

    // Stripe.
    const StripeCase stripe = stripe_case(row.activity, row.needs_you_seen, row.flags.unsent);
    Rgba stripe_color;
    bool halo = true;
    switch (stripe) {
    case StripeCase::Alarm: {
        // alarm_pulse stays between 0.45 and 1, so both the tint and the outline throb but never
        // vanish.
        const float pulse = alarm_pulse(t);
        dl->AddRectFilled(bg0, bg1, im(scaled(p.danger, 0.22f * pulse)), 6);
        inner_outline(dl, bg0, bg1, scaled(p.danger, pulse), 6, 1.2f);
        stripe_color = p.danger;
        break;
    }
    case StripeCase::Unsent:
        dl->AddRectFilled(bg0, bg1, im(Rgba{31, 24, 0, 31}), 6);
        inner_outline(dl, bg0, bg1, scaled(kUnsentAmber, 0.7f), 6, 1.0f);
        stripe_color = kUnsentAmber;
        break;
    case StripeCase::Folder:
        stripe_color = folder_color(row.folder_key, active);
        // Alarm and unsent stripes always get the halo; a folder stripe gets it only on the active
        // row.
        halo = active;
        break;
    }
    // The halo is 8 px wide around the 3 px stripe and runs 1 px further up and down.
    if (halo) dl->AddRectFilled(ImVec2(x0 + 3.5f, y0 + 7), ImVec2(x0 + 11.5f, y1 - 7), im(scaled(stripe_color, 0.25f)), 4);
    dl->AddRectFilled(ImVec2(x0 + 6, y0 + 8), ImVec2(x0 + 9, y1 - 8), im(stripe_color), 2);

    // Badges, right to left from x1 - 14; the texts end where they begin.
    const RowMark mark = row_mark(row.flags);
    // The ports badge: the bolt, as tall as the count's digits, then the count.
    const std::string ports = row.port_count > 0 ? std::to_string(row.port_count) : "";
    // The bolt is sized to match the 11-pt count digits, and that size feeds both widths.ports and
    // the bolt's position.
    const float bolt = icon_size_beside_text(toolkit_text_size(11));
    const std::string hint = shows_shortcut_hint(i, hovered) ? "^" + std::to_string(i + 1) : "";
    BadgeTextWidths widths;
    widths.idle = text_width(13, kIdleMark);
    // A port badge is its bolt, a 1 px gap and then the count. Zero ports gives width 0, which
    // tells layout_badges to skip the badge.
    widths.ports = ports.empty() ? 0 : bolt + 1 + text_width(11, ports);
    widths.done = text_width(13, kDoneMark);
    widths.hint = hint.empty() ? 0 : text_width(10, hint);
    // Badge x values are right ends, so the text badges below use pivot (1, 0.5) and end exactly
    // at x.
    const BadgeLayout badges = layout_badges(x1, row.activity, mark, widths);
    for (const BadgePlace& b : badges.badges) {
        const float x = b.x;
        switch (b.kind) {
        case BadgeKind::ClaudeIcon: paint_claude_icon(dl, x - 7, cy, 7.5f, t); break;
        case BadgeKind::WaitingDot:
            // The disc's centre sits 6 px left of x with radius 6, so its right edge touches x.
            dl->AddCircleFilled(ImVec2(x - 6, cy), 6, im(scaled(p.danger, waiting_pulse(t))));
            paint_text(dl, 10, ImVec2(x - 6, cy), ImVec2(0.5f, 0.5f), p.background, "!");
            break;
        case BadgeKind::IdleMark:
            paint_text(dl, 13, ImVec2(x, cy), ImVec2(1, 0.5f), scaled(kClaudeOrange, kClaudeIdleMarkFade), kIdleMark);
            break;
        case BadgeKind::Ports: {
            const Rgba c = row.ports_claude ? kClaudeOrange : p.success;
            const float size = toolkit_text_size(11);
            paint_text(dl, 11, ImVec2(x, cy), ImVec2(1, 0.5f), c, ports);
            // The count ends at x, so x - widths.ports is the badge's left end; adding half the
            // bolt centres the icon there. The vertical term lines the icon up with the middle of
            // the capitals.
            paint_icon(dl, Icon::Bolt, ImVec2(x - widths.ports + bolt * 0.5f, cy - size * 0.5f + capitals_middle(size)),
                       bolt, im(c));
            break;
        }
        case BadgeKind::Done: paint_text(dl, 13, ImVec2(x, cy), ImVec2(1, 0.5f), p.success, kDoneMark); break;
        case BadgeKind::Bell:
            // A solid disc as the waiting badge has, the bell cut out of it.
            dl->AddCircleFilled(ImVec2(x - 6, cy), 6, im(p.warning));
            paint_icon(dl, Icon::Bell, ImVec2(x - 6, cy), 8, im(p.background));
            break;
        case BadgeKind::Live: dl->AddCircleFilled(ImVec2(x - 3, cy), 3, im(scaled(p.accent, live_pulse(t)))); break;
        case BadgeKind::Unseen: dl->AddCircleFilled(ImVec2(x - 3, cy), 3, im(p.muted)); break;
        case BadgeKind::Hint: paint_text(dl, 10, ImVec2(x, cy), ImVec2(1, 0.5f), p.muted, hint); break;
        }
    }

    // Name and subtitle, cut where the badges begin (the tooltip keeps the
    // whole folder).
    const float room = row_text_room(x0, badges);
    Rgba name_color = row.activity == ActivityState::NotRunning ? p.foreground : kClaudeOrange;
    // An inactive row fades its name, by 0.75 when nothing is running, otherwise by
    // kClaudeNameFade.
    if (!active) name_color = scaled(name_color, row.activity == ActivityState::NotRunning ? 0.75f : kClaudeNameFade);
    const TextWidth name_width = [](std::string_view s) { return text_width(14, s); };
    const std::string shown_name = fit_text(row.name, room, name_width);
    paint_text(dl, 14, ImVec2(x0 + 18, y0 + 8), ImVec2(0, 0), name_color, shown_name);
    const Subtitle sub = row_subtitle(row.activity, stripe, row.flags.unsent, row.git, row.folder, t);
    const TextWidth sub_width = [](std::string_view s) { return text_width(11, s); };
    const Rgba sub_color = subtitle_color(sub.tone, p);
    float sub_x = x0 + 18;
    // The git subtitle puts a branch icon first. The text moves right by the icon plus 4 px, and
    // its room at the next call shrinks by that same shift, clamped at 0.
    if (sub.branch_mark) {
        const float size = toolkit_text_size(11), mark = icon_size_beside_text(size);
        paint_icon(dl, Icon::Branch, ImVec2(sub_x + mark * 0.5f, y0 + 27 + capitals_middle(size)), mark, im(sub_color));
        sub_x += mark + 4;
    }
    paint_text(dl, 11, ImVec2(sub_x, y0 + 27), ImVec2(0, 0), sub_color,
               fit_text(sub.text, std::max(0.0f, room - (sub_x - x0 - 18)), sub_width));

    if (hovered) {
        // The name line is added to the tooltip only when fit_text cut the name; the folder is
        // always shown in full.
        if (shown_name != row.name) tooltip_lines({row.name, row.folder});
        else tooltip_lines({row.folder});
    }

    // On a double click's second press, clicked and double_clicked are both true, and Rename is
    // reported after Select, so Rename wins. A middle click reported last overrides both.
    if (clicked) slot.report(i, RowWord::Select);
    if (double_clicked) slot.report(i, RowWord::Rename);
    if (middle) slot.report(i, RowWord::Close);
    // Attaches to the last item, the row's invisible button, and opens on a right click. PushID
    // gives each row its own menu ID.
    if (ImGui::BeginPopupContextItem("##menu")) {
        tab_context_menu(slot, i);
        ImGui::EndPopup();
    }
}

}  // namespace

void rename_row(const RenameRowView& rename, TabRowAction& slot, const platform::InputEvents& input) {
    // Enter and Escape as the field sees them, after the keys typed before them.
    const bool enter = toolkit_key_pressed(platform::keys::Enter) || toolkit_key_pressed(platform::keys::KpEnter);
    const bool escape = toolkit_key_pressed(platform::keys::Escape);
    // Enter wins over Escape; the field must not also revert its text on it.
    if (enter) hide_key_from_widgets(platform::keys::Escape);
    colored_label("Name for " + elide_left(rename.folder, 30), current_palette().muted);
    ImGui::SetNextItemWidth(-FLT_MIN);
    // Keeps the keyboard focus on the field, but never takes it from an item
    // the pointer is pressing (a row's click completes on release).
    if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    // With no buffer no field is drawn, but Enter and Escape are still reported for the tab.
    if (rename.buffer) text_field("##rename", "empty = folder name", *rename.buffer);
    // Enter is checked first, so pressing both keys in one frame commits.
    if (enter) slot.report(rename.index, RowWord::CommitRename);
    else if (escape) slot.report(rename.index, RowWord::CancelRename);
}

void tab_list(const TabListView& view, TabRowAction& slot, const platform::InputEvents& input, float t) {
    const std::size_t n = view.rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Every row uses the same "##row" and "##menu" IDs, so the index scope keeps their IDs
        // apart.
        ImGui::PushID(int(i));
        if (view.rename && view.rename->index == i) rename_row(*view.rename, slot, input);
        else normal_row(i, view.rows[i], i == view.active_tab, slot, t);
        ImGui::PopID();
    }
}

void tab_context_menu(TabRowAction& slot, std::size_t index) {
    // Built once on the first call from the platform's file-manager word. Because it is static,
    // the c_str() pointer stored in entries stays valid.
    static const std::string open_folder = std::string("Open in ") + platform::desktop_words().file_manager;
    // Three groups with a separator between them: the tab itself, its
    // folder elsewhere, and closing it. Menu items take the arrow keys and
    // Enter while the menu is open.
    const std::pair<const char*, RowWord> entries[] = {
        {"Rename (bound to folder)", RowWord::Rename}, {"Duplicate", RowWord::Duplicate},
        {"Copy path", RowWord::CopyPath},              {open_folder.c_str(), RowWord::Explorer},
        {"Open in VS Code", RowWord::VsCode},          {"Close", RowWord::Close},
    };
    for (const auto& [label, word] : entries) {
        // A separator before CopyPath and before Close splits the six entries into three groups.
        if (word == RowWord::CopyPath || word == RowWord::Close) ImGui::Separator();
        if (ImGui::MenuItem(label)) {
            slot.report(index, word);
            ImGui::CloseCurrentPopup();
        }
    }
}

}  // namespace orvane::ui
