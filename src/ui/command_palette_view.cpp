/*
 * Draws the command palette. command_palette_box places and styles a floating window and calls
 * command_palette_view, which draws the query field, up to kPaletteVisibleRows rows and a footer.
 * command_palette_row draws one row, with its hint at the right end. The query, the selected index
 * and the clicked index belong to the caller and are changed in place each frame. matches_query
 * filters labels by the query, comparing code points so the match works beyond ASCII.
 */
#include "ui/command_palette_view.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "terminal/fonts/interface_text.h"
#include "text/unicode.h"
#include "ui/widgets.h"

namespace orvane::ui {
namespace {

// Decodes the code point at s[i] (valid UTF-8) and advances i.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A sequence cut short by the end of the string is decoded from the bytes present, so i never
    // passes s.size().
    if (i + std::size_t(n) > s.size()) n = int(s.size() - i);
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += std::size_t(std::max(n, 1));
    return cp;
}

}  // namespace

bool matches_query(std::string_view query, std::string_view label) {
    // Only the label is lowered here; an upper-case letter in the query finds no match.
    const std::string lowered = text::to_lower_unicode(label);
    std::string_view hay = lowered;
    std::size_t pos = 0;
    // Each query character is sought from just past the previous match: "nt" matches "new tab" at
    // n and then t, while "tn" fails because no n follows the t. An empty query matches every
    // label.
    for (std::size_t qi = 0; qi < query.size();) {
        const char32_t want = next_code_point(query, qi);
        // White space in the query is skipped, so "new tab" also matches the label "newtab".
        if (text::is_unicode_space(want)) continue;
        bool found = false;
        while (pos < hay.size()) {
            // pos moves past mismatches and past the match for good, so each label character
            // serves at most one query character.
            if (next_code_point(hay, pos) == want) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

void dim_label(std::string_view text) { small_label(text, current_palette().muted); }

bool command_palette_row(std::string_view label, bool selected, std::string_view hint) {
    const Palette& p = current_palette();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::PushStyleColor(ImGuiCol_Text, im(selected ? p.foreground : scaled(p.foreground, 0.7f)));
    // The label is outside text (tab names): the id comes from the row's index.
    const bool clicked = ImGui::Selectable("##row", selected, 0, ImVec2(width, 0));
    ImGui::PopStyleColor();
    const ImVec2 end = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float pad = ImGui::GetStyle().FramePadding.x * 0.5f;
    const Rgba text_color = selected ? p.foreground : scaled(p.foreground, 0.7f);
    const std::string_view shown = fonts::toolkit_text(label);
    dl->AddText(ImVec2(start.x + pad, start.y), im(text_color), shown.data(), shown.data() + shown.size());
    const float size = ImGui::GetFontSize() * 0.85f;
    // On the selected row's accent fill the muted colour would all but
    // vanish; the hint there takes the label's colour, a little dimmer.
    const Rgba hint_color = selected ? scaled(p.foreground, 0.85f) : p.muted;
    // The pivot (1, 0.5) right-aligns the hint at end.x - pad and centres it on the row's height.
    paint_text_at_toolkit_size(dl, size, ImVec2(end.x - pad, (start.y + end.y) * 0.5f), ImVec2(1, 0.5f), hint_color,
                               hint);
    return clicked;
}

void command_palette_view(std::string& query, std::size_t& selected, std::span<const PaletteRowView> rows,
                          std::optional<std::size_t>& clicked) {
    // The box is 460 px wide, narrowed to the viewport less 44 px but never below 120; for
    // example, a 400 px viewport gives 356.
    const float width = std::min(460.0f, std::max(120.0f, ImGui::GetMainViewport()->WorkSize.x - 44));
    ImGui::Dummy(ImVec2(width, 0));
    ImGui::SetNextItemWidth(width);
    // Keeps the keyboard focus on the field, but never takes it from an item
    // the pointer is pressing (a row's click completes on release).
    if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    if (text_field("##query", "Type a command\u2026", query)) selected = 0;
    ImGui::Dummy(ImVec2(0, 6));
    // Rows past kPaletteVisibleRows are not drawn; palette_footer counts them.
    const std::size_t n = std::min(rows.size(), kPaletteVisibleRows);
    // In a window too small for every row the box scrolls; the highlight,
    // when the keys move it, scrolls into view.
    ImGuiStorage* kept = ImGui::GetStateStorage();
    const ImGuiID last_id = ImGui::GetID("##last-selected");
    // The last drawn selection is kept in the window's state storage. It starts as -1, so the
    // first frame counts as moved and scrolls the highlight into view.
    const bool moved = kept->GetInt(last_id, -1) != int(selected);
    kept->SetInt(last_id, int(selected));
    for (std::size_t k = 0; k < n; ++k) {
        ImGui::PushID(int(k));
        if (command_palette_row(rows[k].label, k == selected, rows[k].hint)) clicked = k;
        if (k == selected && moved) ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
        ImGui::PopID();
    }
    if (auto footer = palette_footer(rows.size())) dim_label(*footer);
}

std::optional<std::string> palette_footer(std::size_t matches) {
    if (matches == 0) return "No matching commands";
    if (matches <= kPaletteVisibleRows) return std::nullopt;
    // For example, 20 matches show 14 rows and the footer "6 more · type to narrow the list".
    return std::to_string(matches - kPaletteVisibleRows) + " more \u00b7 type to narrow the list";
}

void command_palette_box(std::string& query, std::size_t& selected, std::span<const PaletteRowView> rows,
                         std::optional<std::size_t>& clicked) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot (0.5, 0) puts the window's top centre at the work area's horizontal middle, 60 px
    // down, on every frame.
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + 60), ImGuiCond_Always,
                            ImVec2(0.5f, 0));
    ImGui::SetNextWindowFocus();  // the foreground layer: above the panels and windows
    keep_next_window_inside(60, 12);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, im(current_palette().surface));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10, 10));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, ImGui::GetStyle().PopupRounding);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, ImGui::GetStyle().PopupBorderSize);
    // NoNav keeps the toolkit's keyboard navigation off the rows; NoSavedSettings keeps the window
    // out of the toolkit's saved settings.
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##command-palette", nullptr, flags)) command_palette_view(query, selected, rows, clicked);
    ImGui::End();
    // Pops the three style variables and the one colour pushed above, after End.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
}

}  // namespace orvane::ui
