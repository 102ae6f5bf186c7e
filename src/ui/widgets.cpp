/*
 * Shared drawing and input helpers for the views. The bobbing figure is first computed as pure
 * geometry and then painted. Labels and buttons pass outside text through fonts::toolkit_text and
 * draw it by explicit range, so it is never read as a format string or an id. Each width query
 * repeats the measuring of its matching draw call, so layout widths agree with what is painted.
 * Text fields convert to and from the fonts module's field form every frame, and the key helpers
 * check for a current toolkit context before touching its state.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "terminal/fonts/interface_text.h"
#include "terminal/fonts/setup_fonts.h"

namespace orvane::ui {

ImU32 im(Rgba c) { return ImU32(to_im_col32(c)); }

// The body centre sits 0.3 s above y and bobs by up to 0.06 s as sin(4t) swings; each of the five
// legs starts 0.3 s below the body centre and runs 0.75 s further down over six points.
ClaudeIconGeometry claude_icon_geometry(float x, float y, float s, float t) {
    ClaudeIconGeometry g;
    const float b = y - 0.3f * s + 0.06f * s * std::sin(4.0f * t);
    for (int i = 0; i < 5; ++i) {
        // u steps through -1, -0.5, 0, 0.5 and 1, spreading the five legs evenly on both sides of
        // x.
        const float u = float(i) / 2.0f - 1.0f;
        for (int k = 0; k < 6; ++k) {
            // gk runs from 0 to 1 along a leg, so its root is placed by u alone while the tip fans
            // out by a further 0.35 s·u and sways by up to 0.18 s; the sine's phase shifts per leg
            // and per point, so the legs ripple out of step. Example: leg 0's tip (i 0, k 5) sits
            // at x - 0.75 s plus 0.18 s·sin(7t - 4).
            const float gk = float(k) / 5.0f;
            const float px = x + 0.4f * s * u + 0.35f * s * u * gk +
                             0.18f * s * gk * std::sin(1.3f * float(i) + 7.0f * t - 0.8f * float(k));
            const float py = b + 0.3f * s + 0.75f * s * gk;
            g.legs[i][k] = ImVec2(px, py);
        }
    }
    g.leg_width = 0.14f * s;
    g.body = ImVec2(x, b);
    g.body_radius = 0.5f * s;
    g.eyes = {ImVec2(x - 0.175f * s, b - 0.025f * s), ImVec2(x + 0.175f * s, b - 0.025f * s)};
    g.eye_radius = 0.09f * s;
    return g;
}

void paint_claude_icon(ImDrawList* painter, float x, float y, float s, float t) {
    const ClaudeIconGeometry g = claude_icon_geometry(x, y, s, t);
    const ImU32 orange = im(kClaudeOrange);
    // Legs are painted first so the filled body covers their roots; a leg width that is not
    // positive skips them.
    if (g.leg_width > 0)
        for (const auto& leg : g.legs) painter->AddPolyline(leg.data(), int(leg.size()), orange, 0, g.leg_width);
    painter->AddCircleFilled(g.body, g.body_radius, orange);
    // Eyes are painted last in the background colour, so they read as holes in the body.
    const ImU32 eye = im(current_palette().background);
    for (const auto& e : g.eyes) painter->AddCircleFilled(e, g.eye_radius, eye);
}

std::string elide_left(std::string_view text, std::size_t n) {
    // Start offsets of every character: a byte that is not a continuation byte.
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    // The count is of start bytes, i.e. code points; text that already fits, empty text included,
    // comes back unchanged.
    if (chars <= n) return std::string(text);
    std::string out = "\u2026";
    if (n <= 1) return out;
    // Example: "abcdef" with n 4 gives chars 6, keep 3 and skip 3; the loop stops at the fourth
    // start byte, index 3, so the result is "…def".
    std::size_t keep = n - 1, skip = chars - keep, seen = 0, i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stopping only on a start byte keeps the cut on a code-point boundary, so a
            // multi-byte character is kept whole or dropped whole.
            if (seen == skip) break;
            ++seen;
        }
    }
    out.append(text.substr(i));
    return out;
}

namespace {

// The bold face, or the current one when the fonts are not installed.
ImFont* font_for(bool strong) {
    ImFont* bold = strong ? fonts::interface_font(fonts::Family::ProportionalBold) : nullptr;
    return bold ? bold : ImGui::GetFont();
}

}  // namespace

void label(std::string_view text) {
    const std::string_view t = fonts::toolkit_text(text);
    ImGui::TextUnformatted(t.data(), t.data() + t.size());
}

void tooltip_lines(std::initializer_list<std::string_view> lines) {
    ImGui::BeginTooltip();
    // A line that reads easily, never wider than the window less the
    // tooltip's own padding and a margin.
    const float room = ImGui::GetMainViewport()->WorkSize.x - 2 * ImGui::GetStyle().WindowPadding.x - 16;
    // The wrap width is 28 font sizes, capped by the room and never below 40 px; e.g. a 1000 px
    // work area with 8 px padding gives room 968, and a 16 px font wraps at 448.
    ImGui::PushTextWrapPos(std::max(40.0f, std::min(ImGui::GetFontSize() * 28.0f, room)));
    for (std::string_view line : lines) label(line);
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

namespace {

// Typed characters above 16 bits go in at the cursor, as their stand-ins.
int insert_wide_chars(ImGuiInputTextCallbackData* data) {
    // CallbackAlways runs this on every frame the field is active, so characters queued by the
    // fonts module are drained at the next callback; an empty queue leaves the buffer alone.
    const std::string typed = fonts::take_typed_wide_chars();
    if (typed.empty()) return 0;
    // Inserting over a selection replaces it: the span is deleted and the cursor moves to its
    // lower end, whichever way it was dragged.
    if (data->HasSelection()) {
        const int a = std::min(data->SelectionStart, data->SelectionEnd);
        data->DeleteChars(a, std::abs(data->SelectionEnd - data->SelectionStart));
        data->CursorPos = a;
    }
    data->InsertChars(data->CursorPos, typed.data(), typed.data() + typed.size());
    // InsertChars moves the cursor past the insert; collapsing the selection there leaves the
    // caret after the new text with nothing selected.
    data->SelectionStart = data->SelectionEnd = data->CursorPos;
    return 0;
}

}  // namespace

bool text_field(const char* id, const char* hint, std::string& text) {
    // The caller's text is converted to the field's form every frame, so changes made elsewhere
    // show at once; it is written back only when the toolkit reports an edit.
    std::string field = fonts::field_text(text);
    if (!ImGui::InputTextWithHint(id, hint, &field, ImGuiInputTextFlags_CallbackAlways, insert_wide_chars))
        return false;
    text = fonts::text_from_field(field);
    return true;
}

void colored_label(std::string_view text, Rgba color) {
    ImGui::PushStyleColor(ImGuiCol_Text, im(color));
    label(text);
    ImGui::PopStyleColor();
}

void strong_label(std::string_view text, Rgba color) {
    ImFont* bold = fonts::interface_font(fonts::Family::ProportionalBold);
    // Pushing and popping only when the bold face exists keeps the font stack balanced when the
    // fonts are not installed.
    if (bold) ImGui::PushFont(bold);
    colored_label(text, color);
    if (bold) ImGui::PopFont();
}

void wrapped_label(std::string_view text, Rgba color) {
    ImGui::PushTextWrapPos(0.0f);
    colored_label(text, color);
    ImGui::PopTextWrapPos();
}

void small_label(std::string_view text, Rgba color) {
    ImFont* f = ImGui::GetFont();
    // Text at its own size goes straight to the draw list at 0.85 of the current size (a 20 px
    // font gives 17 px); the Dummy reserves the measured box, at least one line of that size high,
    // so the cursor moves on as after any item.
    const float size = ImGui::GetFontSize() * 0.85f;
    const std::string_view t = fonts::toolkit_text(text, f);
    const ImVec2 ext = f->CalcTextSizeA(size, FLT_MAX, 0, t.data(), t.data() + t.size());
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(ext.x, std::max(ext.y, size)));
    ImGui::GetWindowDrawList()->AddText(f, size, pos, im(color), t.data(), t.data() + t.size());
}

void muted_label(std::string_view text) {
    strong_label(text, current_palette().muted);
    ImGui::Dummy(ImVec2(0, 2));
}

bool button_frame(const char* id, ImVec2 size) {
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered(), held = ImGui::IsItemActive();
    // The active colour shows only while the button is held and hovered; held but dragged off, it
    // shows the idle fill, as releasing there gives no click.
    const ImU32 fill =
        ImGui::GetColorU32(held && hovered ? ImGuiCol_ButtonActive : hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button);
    ImGui::GetWindowDrawList()->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), fill,
                                              ImGui::GetStyle().FrameRounding);
    return clicked;
}

bool text_button(const char* id, std::string_view caption, bool small) {
    caption = fonts::toolkit_text(caption);
    const ImGuiStyle& st = ImGui::GetStyle();
    // Passing false keeps any "##" in the caption visible and measured, since the id comes from
    // `id` alone.
    const ImVec2 text = ImGui::CalcTextSize(caption.data(), caption.data() + caption.size(), false);
    const ImVec2 pad(st.FramePadding.x, small ? 0.0f : st.FramePadding.y);
    // Example: a 60 × 16 px caption with 8 × 4 px frame padding makes a 76 × 24 px button, or 76 ×
    // 16 when small.
    const bool clicked = button_frame(id, ImVec2(text.x + pad.x * 2, text.y + pad.y * 2));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The border is drawn over the fill only when the style gives frames a border width.
    if (st.FrameBorderSize > 0)
        dl->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Border), st.FrameRounding, 0, st.FrameBorderSize);
    dl->AddText(ImVec2(a.x + pad.x, a.y + pad.y), ImGui::GetColorU32(ImGuiCol_Text), caption.data(),
                caption.data() + caption.size());
    return clicked;
}

float text_button_width(std::string_view caption) {
    // Measured exactly as text_button measures it, so a row laid out from this width matches the
    // drawn button.
    caption = fonts::toolkit_text(caption);
    return ImGui::CalcTextSize(caption.data(), caption.data() + caption.size(), false).x +
           ImGui::GetStyle().FramePadding.x * 2;
}

float label_width(std::string_view text) {
    const std::string_view t = fonts::toolkit_text(text);
    return ImGui::CalcTextSize(t.data(), t.data() + t.size(), false).x;
}

float label_width_in(ImFont* font, std::string_view text) {
    if (font) ImGui::PushFont(font);
    const float w = label_width(text);
    if (font) ImGui::PopFont();
    return w;
}

float strong_label_width(std::string_view text) {
    return label_width_in(fonts::interface_font(fonts::Family::ProportionalBold), text);
}

void keep_next_window_inside(float top, float margin) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // Each bound is kept at least 1 px so a tiny work area never yields a zero or negative
    // maximum; e.g. an 800 × 600 area, top 40 and margin 10 allow at most 780 × 550.
    const ImVec2 most(std::max(1.0f, vp->WorkSize.x - 2 * margin), std::max(1.0f, vp->WorkSize.y - top - margin));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), most);
}

bool window_waits_for_its_size() {
    ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g) return false;
    // Only active top-level windows count; either hidden-frame counter above zero means the
    // toolkit is still measuring that window before showing it.
    for (const ImGuiWindow* w : g->Windows)
        if (w->Active && !(w->Flags & ImGuiWindowFlags_ChildWindow) &&
            (w->HiddenFramesCannotSkipItems > 0 || w->HiddenFramesCanSkipItems > 0))
            return true;
    return false;
}

bool key_pressed(const platform::InputEvents& input, int key) {
    // Reads the host's event list, not the toolkit's key state, so a key hidden from the widgets
    // still counts here.
    for (const auto& e : input.events)
        if (e.is_key_down() && e.key == key) return true;
    return false;
}

bool toolkit_key_pressed(int key, bool repeat) {
    // The context and range checks keep a negative or unknown key, or a call made before the
    // toolkit starts, from indexing the key arrays; each of these gives false.
    return ImGui::GetCurrentContext() && key >= 0 && key < IM_ARRAYSIZE(ImGui::GetIO().KeysDown) &&
           ImGui::IsKeyPressed(key, repeat);
}

void hide_key_from_widgets(int key) {
    if (!ImGui::GetCurrentContext()) return;
    ImGuiIO& io = ImGui::GetIO();
    if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) return;
    // The down flag and its duration are both cleared, -1 being the toolkit's duration for a key
    // that is up, so later checks in the frame do not see the key.
    io.KeysDown[key] = false;
    io.KeysDownDuration[key] = -1.0f;
}

// paint_text and text_width both convert em sizes here, so a measured width matches the painted
// text.
float toolkit_text_size(float em) { return fonts::toolkit_size_for_em(fonts::Family::Proportional, em); }

void paint_text(ImDrawList* painter, float em, ImVec2 anchor_pos, ImVec2 anchor, Rgba color, std::string_view text,
                bool strong) {
    paint_text_at_toolkit_size(painter, toolkit_text_size(em), anchor_pos, anchor, color, text, strong);
}

void paint_text_at_toolkit_size(ImDrawList* painter, float size, ImVec2 anchor_pos, ImVec2 anchor, Rgba color,
                                std::string_view text, bool strong) {
    ImFont* f = font_for(strong);
    text = fonts::toolkit_text(text, f);
    const ImVec2 ext = f->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size());
    // Subtracting the anchor's fraction of the extent puts that point of the text's box on
    // anchor_pos, and floor(v + 0.5) rounds to whole pixels; e.g. anchor 0.5,0.5 at 100,50 with a
    // 41 × 17 box lands at 80,42.
    const ImVec2 pos(std::floor(anchor_pos.x - ext.x * anchor.x + 0.5f), std::floor(anchor_pos.y - ext.y * anchor.y + 0.5f));
    painter->AddText(f, size, pos, im(color), text.data(), text.data() + text.size());
}

float text_width(float em, std::string_view text, bool strong) {
    ImFont* f = font_for(strong);
    text = fonts::toolkit_text(text, f);
    return f->CalcTextSizeA(toolkit_text_size(em), FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

}  // namespace orvane::ui
