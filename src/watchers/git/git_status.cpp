/*
 * Decodes git's text into GitStatus. parse_status_output reads the porcelain records and hands the
 * "## " header to apply_branch_header. add_numstat_totals then adds line counts to the same
 * record.
 */
#include "watchers/git/git_status.h"

#include <limits>

#include "text/unicode.h"

namespace orvane {

std::uint32_t parse_git_count(std::string_view text) {
    // Example: "+12" gives 12; "", "+", "-" and "12a" give 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so v stays below 2^32 and cannot wrap 64 bits; "4294967296"
        // gives 0.
        if (v > std::numeric_limits<std::uint32_t>::max()) return 0;
    }
    return static_cast<std::uint32_t>(v);
}

void apply_branch_header(std::string_view rest, GitStatus& into) {
    std::string_view head = rest;
    std::string_view bracket;
    // Example: "main...origin/main [ahead 2, behind 1]" gives branch "main", ahead 2 and behind 1.
    // Without a bracket, ahead and behind keep their values.
    if (auto open = rest.find(" ["); open != std::string_view::npos) {
        head = rest.substr(0, open);
        bracket = rest.substr(open + 2);
        // Drop git's closing "]" (whatever the last character is).
        if (!bracket.empty()) bracket.remove_suffix(1);
    }
    if (auto dots = head.find("..."); dots != std::string_view::npos) head = head.substr(0, dots);
    constexpr std::string_view unborn = "No commits yet on ";
    if (head.starts_with(unborn)) head.remove_prefix(unborn.size());
    into.branch = text::utf8_lossy(head);

    while (!bracket.empty()) {
        auto sep = bracket.find(", ");
        std::string_view part = bracket.substr(0, sep);
        if (part.starts_with("ahead ")) into.ahead = parse_git_count(part.substr(6));
        else if (part.starts_with("behind ")) into.behind = parse_git_count(part.substr(7));
        if (sep == std::string_view::npos) break;
        bracket.remove_prefix(sep + 2);
    }
}

GitStatus parse_status_output(std::string_view out) {
    GitStatus s;
    s.is_repo = true;
    bool skip_source = false;
    while (!out.empty()) {
        auto end = out.find('\0');
        std::string_view rec = out.substr(0, end);
        out.remove_prefix(end == std::string_view::npos ? out.size() : end + 1);
        if (skip_source) {  // the source path of the rename before
            skip_source = false;
            continue;
        }
        // Too short for two letters and a space.
        if (rec.size() < 3) continue;
        if (rec.starts_with("## ")) {
            apply_branch_header(rec.substr(3), s);
            continue;
        }
        // Two letters and a space, with no path.
        if (rec.size() == 3) continue;
        GitFileChange c{std::string(rec.substr(0, 2)), std::string(rec.substr(3))};
        // An R or C in either letter means the next record is the source path, which the check
        // above skips.
        skip_source = c.status.find_first_of("RC") != std::string::npos;
        s.files.push_back(std::move(c));
    }
    return s;
}

void add_numstat_totals(std::string_view out, GitStatus& into) {
    // Starts from the existing totals and sums in 64 bits, so the sums cannot wrap before the cap
    // below.
    std::uint64_t added = into.added, removed = into.removed;
    while (!out.empty()) {
        auto nl = out.find('\n');
        std::string_view line = out.substr(0, nl);
        out.remove_prefix(nl == std::string_view::npos ? out.size() : nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto tab = line.find('\t');
        // Example: "12\t3\tsrc/a.c" adds 12 and 3, while "-\t-\tlogo.png" adds nothing.
        added += parse_git_count(line.substr(0, tab));
        if (tab != std::string_view::npos) {
            std::string_view second = line.substr(tab + 1);
            removed += parse_git_count(second.substr(0, second.find('\t')));
        }
    }
    constexpr std::uint64_t cap = std::numeric_limits<std::uint32_t>::max();
    into.added = static_cast<std::uint32_t>(added < cap ? added : cap);
    into.removed = static_cast<std::uint32_t>(removed < cap ? removed : cap);
}

}  // namespace orvane
