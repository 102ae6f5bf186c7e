#include "ui/text_fit.h"

#include <algorithm>
#include <numeric>

namespace orvane::ui {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text's start up to its last whole character that fits `room`; at
// least one character, so a line always moves on.
std::size_t longest_fitting_start(std::string_view text, float room, const TextWidth& width) {
    std::size_t best = 0;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i < text.size() && continuation(text[i])) continue;
        if (width(text.substr(0, i)) > room) break;
        best = i;
    }
    if (best > 0) return best;
    std::size_t first = 1;
    while (first < text.size() && continuation(text[first])) ++first;
    return first;
}

void trim_end(std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, float room, std::size_t max_lines, const TextWidth& width) {
    std::vector<std::string> lines;
    bool more = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view rest = text.substr(start, end - start);
        do {
            if (lines.size() == max_lines) {
                more = true;
                break;
            }
            std::size_t cut = rest.size();
            if (width(rest) > room) {
                const std::size_t fits = longest_fitting_start(rest, room, width);
                // Break at the last blank inside what fits, else mid-word.
                const std::size_t blank = rest.substr(0, fits + 1).find_last_of(' ');
                cut = blank != std::string_view::npos && blank > 0 ? blank : fits;
            }
            std::string line(rest.substr(0, cut));
            trim_end(line);
            lines.push_back(std::move(line));
            rest.remove_prefix(cut);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        } while (!rest.empty());
        if (more || end == text.size()) break;
        start = end + 1;
    }
    if (more && !lines.empty()) {
        std::string& last = lines.back();
        while (!last.empty() && width(last + std::string(kEllipsis)) > room) {
            std::size_t i = last.size() - 1;
            while (i > 0 && continuation(last[i])) --i;
            last.erase(i);
        }
        trim_end(last);
        last += kEllipsis;
    }
    return lines;
}

std::vector<std::string> wrap_text_evenly(std::string_view text, float room, std::size_t max_lines,
                                          const TextWidth& width) {
    std::vector<std::string> best = wrap_text(text, room, max_lines, width);
    if (best.size() < 2 || best.back().ends_with(kEllipsis)) return best;
    // The narrowest room with as many lines, none of them cut, that breaks
    // no word the whole room kept whole: halving the interval a dozen times
    // comes within a fraction of a point of it.
    float widest_word = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        widest_word = std::max(widest_word, width(text.substr(start, end - start)));
        start = end + 1;
    }
    float lo = std::min(widest_word, room), hi = room;
    for (int i = 0; i < 12; ++i) {
        const float mid = (lo + hi) / 2;
        std::vector<std::string> lines = wrap_text(text, mid, max_lines, width);
        if (mid >= widest_word && lines.size() == best.size() && !lines.back().ends_with(kEllipsis)) {
            hi = mid;
            best = std::move(lines);
        } else {
            lo = mid;
        }
    }
    return best;
}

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
