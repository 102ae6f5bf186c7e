#include "ui/diff_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>

#include <imgui_internal.h>

#include "terminal/fonts/interface_text.h"
#include "ui/widgets.h"

namespace orvane::ui {

Rgba diff_line_color(std::string_view line) {
    const Palette& p = current_palette();
    if (line.size() > 2 && (line.starts_with("+++") || line.starts_with("---"))) return p.muted;
    if (line.empty()) return scaled(p.foreground, 0.8f);
    if (line.front() == '-') return p.danger;
    if (line.front() == '+') return p.success;
    if (line.starts_with("@@")) return p.accent;
    return scaled(p.foreground, 0.8f);
}

namespace {

// Calls `f` with each line in order, until it returns false: lines end at a
// line feed, a carriage return before it removed; a final line feed starts
// no empty last line.
template <class F>
void each_line(std::string_view text, F&& f) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!f(line)) return;
        start = end + 1;
    }
}

// The longest start of `s` of at most n bytes that ends between characters.
std::size_t utf8_cut(std::string_view s, std::size_t n) {
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

}  // namespace

std::vector<std::string_view> split_diff_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    each_line(text, [&](std::string_view line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

DiffLines diff_lines(std::string_view text) {
    DiffLines out;
    each_line(text, [&](std::string_view line) {
        if (out.spans.size() == kDiffMaxLines) {
            out.capped = true;
            return false;
        }
        const std::size_t begin = out.buffer.size();
        if (line.size() > kDiffMaxLineBytes) {
            out.buffer.append(line.substr(0, utf8_cut(line, kDiffMaxLineBytes)));
            out.buffer.append("\u2026");
        } else {
            out.buffer.append(line);
        }
        out.spans.emplace_back(begin, out.buffer.size() - begin);
        return true;
    });
    std::vector<std::string_view> kept;
    kept.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) kept.push_back(out.line(i));
    out.numbers = diff_line_numbers(kept);
    return out;
}

namespace {

// The number after `sign` in a hunk header, 0 when there is none.
std::uint32_t hunk_start(std::string_view header, char sign) {
    const std::size_t at = header.find(sign, 2);
    if (at == std::string_view::npos) return 0;
    std::uint32_t n = 0;
    for (std::size_t i = at + 1; i < header.size() && header[i] >= '0' && header[i] <= '9'; ++i)
        n = n * 10 + std::uint32_t(header[i] - '0');
    return n;
}

}  // namespace

std::vector<DiffLineNumbers> diff_line_numbers(const std::vector<std::string_view>& lines) {
    std::vector<DiffLineNumbers> out;
    out.reserve(lines.size());
    std::uint32_t old_line = 0, new_line = 0;
    bool in_hunk = false;
    for (std::string_view line : lines) {
        DiffLineNumbers n;
        if (line.starts_with("@@")) {
            old_line = hunk_start(line, '-');
            new_line = hunk_start(line, '+');
            in_hunk = true;
        } else if (!in_hunk || line.starts_with("\\")) {
            // File headers before the first hunk; "\ No newline at end of file".
        } else if (line.starts_with("diff ")) {
            in_hunk = false;  // the next file's headers
        } else if (line.starts_with("-")) {
            n.old_line = old_line++;
        } else if (line.starts_with("+")) {
            n.new_line = new_line++;
        } else {
            n.old_line = old_line++;
            n.new_line = new_line++;
        }
        out.push_back(n);
    }
    return out;
}

std::string diff_gutter(DiffLineNumbers n) {
    char text[32];
    auto column = [](std::uint32_t v, char* out) {
        if (v == 0) std::snprintf(out, 7, "%6s", "");
        else std::snprintf(out, 7, "%6u", unsigned(v % 1000000));
    };
    column(n.old_line, text);
    text[6] = ' ';
    column(n.new_line, text + 7);
    return text;
}

std::string diff_cap_notice(std::size_t shown) {
    return "diff too large, first " + std::to_string(shown) + " lines shown";
}

std::string diff_window_title(std::string_view path) { return "\u0394 " + std::string(path); }

namespace {

// The title bar's caption, painted here: the toolkit cuts a window title at
// its first "##", which a path may hold.
void paint_title(ImGuiWindow* w, std::string_view caption) {
    caption = fonts::toolkit_text(caption);
    const ImGuiStyle& st = ImGui::GetStyle();
    const ImRect bar = w->TitleBarRect();
    const float button = ImGui::GetFontSize() + st.ItemInnerSpacing.x;
    const float left = bar.Min.x + st.FramePadding.x + ((w->Flags & ImGuiWindowFlags_NoCollapse) ? 0 : button);
    const float right = bar.Max.x - st.FramePadding.x - button;  // the close button
    const ImVec2 size = ImGui::CalcTextSize(caption.data(), caption.data() + caption.size(), false);
    const ImVec2 pos(left + std::max(0.0f, (right - left - size.x) * st.WindowTitleAlign.x),
                     bar.Min.y + (bar.GetHeight() - size.y) * st.WindowTitleAlign.y);
    w->DrawList->PushClipRect(ImVec2(left, bar.Min.y), ImVec2(std::max(left, right), bar.Max.y), false);
    w->DrawList->AddText(pos, ImGui::GetColorU32(ImGuiCol_Text), caption.data(), caption.data() + caption.size());
    w->DrawList->PopClipRect();
}

}  // namespace

void spinner(float t) {
    const float size = ImGui::GetFontSize();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(size, size));
    const ImVec2 c(pos.x + size * 0.5f, pos.y + size * 0.5f);
    const float r = size * 0.4f;
    const float start = std::fmod(t * 6.0f, 2.0f * std::numbers::pi_v<float>);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->PathArcTo(c, r, start, start + 1.5f * std::numbers::pi_v<float>, 24);
    dl->PathStroke(im(current_palette().foreground), 0, std::max(1.0f, size * 0.12f));
}

void diff_window_content(const DiffLines* lines, ImFont* mono, float t) {
    if (!lines) {
        spinner(t);
        return;
    }
    if (mono) ImGui::PushFont(mono);
    // Every line is one label of the same height, so only the visible ones
    // are laid out; the notice, when the diff was cut, comes last.
    const std::size_t n = lines->size();
    ImGuiListClipper clipper;
    clipper.Begin(int(n + (lines->capped ? 1 : 0)));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            if (std::size_t(i) == n) {
                colored_label(diff_cap_notice(n), current_palette().warning);
                continue;
            }
            const std::string_view line = lines->line(std::size_t(i));
            // The old and the new line number in a muted gutter before the line.
            const DiffLineNumbers nums = std::size_t(i) < lines->numbers.size() ? lines->numbers[std::size_t(i)]
                                                                                 : DiffLineNumbers{};
            colored_label(diff_gutter(nums), current_palette().muted);
            ImGui::SameLine();
            colored_label(line, diff_line_color(line));
        }
    clipper.End();
    if (mono) ImGui::PopFont();
}

bool show_diff_window(DiffView& view, ImFont* mono, float t, bool* focused) {
    if (!view.lines) {
        std::optional<std::string> text;
        {
            // The loader stores its text once; the window takes it over, so
            // that a huge diff is held only as the lines it keeps.
            std::lock_guard g(view.text->lock);
            text = std::move(view.text->value);
            view.text->value.reset();
        }
        if (text) view.lines = std::make_shared<const DiffLines>(diff_lines(*text));
    }
    bool open = true;
    // 720 by 520 where that fits below and beside the toolkit's first place
    // for a window (60, 60); never larger than the program's window, and the
    // diff scrolls inside it.
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    constexpr float kFirstPlace = 60, kMargin = 24;
    ImGui::SetNextWindowSize(ImVec2(std::min(720.0f, vp->WorkSize.x - kFirstPlace - kMargin),
                                    std::min(520.0f, vp->WorkSize.y - kFirstPlace - kMargin)),
                             ImGuiCond_FirstUseEver);
    keep_next_window_inside(0, 8);
    // A fixed id with no visible part; the caption is painted over the bar.
    const bool shown = ImGui::Begin("###diff-window", &open);
    paint_title(ImGui::GetCurrentWindow(), diff_window_title(view.path));
    if (focused) *focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    if (shown) diff_window_content(view.lines.get(), mono, t);
    ImGui::End();
    return open;
}

}  // namespace orvane::ui
