#include "ui/text_fit.h"

#include <algorithm>
#include <numeric>

namespace orvane::ui {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string fit_text(std::string_view text, float room, const TextWidth& width) {
    if (width(text) <= room) return std::string(text);
    if (width(kEllipsis) > room) return {};
    // Start offsets of the characters; the answer is the longest start
    // (cut before one of them) that still fits with the mark.
    std::vector<std::size_t> cuts;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (!continuation(text[i])) cuts.push_back(i);
    auto with_mark = [&](std::size_t end) {
        std::string_view head = text.substr(0, end);
        while (!head.empty() && (head.back() == ' ' || head.back() == '\t')) head.remove_suffix(1);
        return std::string(head) + std::string(kEllipsis);
    };
    std::size_t lo = 0, hi = cuts.size();  // cuts[0, lo) known to fit
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (width(with_mark(cuts[mid])) <= room) lo = mid + 1;
        else hi = mid;
    }
    return lo == 0 ? std::string(kEllipsis) : with_mark(cuts[lo - 1]);
}

std::vector<float> shrink_to_fit(std::vector<float> widths, std::span<const std::size_t> order, float budget) {
    float excess = std::accumulate(widths.begin(), widths.end(), 0.0f) - budget;
    for (std::size_t i : order) {
        if (excess <= 0) break;
        if (i >= widths.size()) continue;
        const float take = std::min(widths[i], excess);
        widths[i] -= take;
        excess -= take;
    }
    return widths;
}

}  // namespace orvane::ui
