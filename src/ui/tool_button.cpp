/*
 * Draws toolbar buttons whose contents are painted over a frame from button_frame. tool_button
 * puts an icon in a leading square the height of a frame, with an optional caption after it.
 * icon_caption_button uses text-sized icons with padding and spacing. Each width function computes
 * the same width its button reserves, so callers can lay buttons out before drawing them.
 */
#include "ui/tool_button.h"

#include "terminal/fonts/interface_text.h"
#include "ui/widgets.h"

namespace orvane::ui {
namespace {

// The icon's share of the button's height.
constexpr float kIconShare = 0.56f;

}  // namespace

// An icon-only button is a square of the frame height. A caption adds its label width and one
// frame padding after the square.
float tool_button_width(std::string_view caption) {
    const float h = ImGui::GetFrameHeight();
    if (caption.empty()) return h;
    return h + label_width(caption) + ImGui::GetStyle().FramePadding.x;
}

bool tool_button(const char* id, Icon icon, Rgba color, std::string_view caption) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const float h = ImGui::GetFrameHeight();
    // The width comes from tool_button_width, so laid-out and drawn sizes match.
    const bool clicked = button_frame(id, ImVec2(tool_button_width(caption), h));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // A disabled button is drawn faded, as the toolkit fades its own.
    const Rgba shown = scaled(color, st.Alpha);
    // The icon is centred in the leading h × h square and takes 56 % of its height.
    paint_icon(dl, icon, ImVec2(a.x + h * 0.5f, (a.y + b.y) * 0.5f), h * kIconShare, im(shown));
    if (!caption.empty())
        paint_text_at_toolkit_size(dl, ImGui::GetFontSize(), ImVec2(a.x + h, (a.y + b.y) * 0.5f), ImVec2(0, 0.5f),
                                   shown, caption);
    return clicked;
}

float icon_caption_button_width(std::string_view caption) {
    const ImGuiStyle& st = ImGui::GetStyle();
    // The sum is padding on both sides, the icon, inner spacing and the label; icon_caption_button
    // places its parts at these same offsets.
    return 2 * st.FramePadding.x + icon_size_beside_text(ImGui::GetFontSize()) + st.ItemInnerSpacing.x +
           label_width(caption);
}

bool icon_caption_button(const char* id, Icon icon, Rgba color, std::string_view caption) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const float h = ImGui::GetFrameHeight(), icon_size = icon_size_beside_text(ImGui::GetFontSize());
    const bool clicked = button_frame(id, ImVec2(icon_caption_button_width(caption), h));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const Rgba shown = scaled(color, st.Alpha);
    const float cy = (a.y + b.y) * 0.5f, size = ImGui::GetFontSize();
    // The icon is sized to the font, and its vertical centre is moved from the frame's middle to
    // the middle of the caption's capitals.
    paint_icon(dl, icon, ImVec2(a.x + st.FramePadding.x + icon_size * 0.5f, cy - size * 0.5f + capitals_middle(size)),
               icon_size, im(shown));
    paint_text_at_toolkit_size(dl, ImGui::GetFontSize(),
                               ImVec2(a.x + st.FramePadding.x + icon_size + st.ItemInnerSpacing.x, cy),
                               ImVec2(0, 0.5f), shown, caption);
    return clicked;
}

}  // namespace orvane::ui
