/*
 * Builds and runs guarded git commands. guard_git_folder lists the folder's configuration once.
 * repository_command_overrides picks the command-naming keys that the repository's own scopes set,
 * and each one becomes a numbered GIT_CONFIG_KEY_n and GIT_CONFIG_VALUE_n pair. Every later
 * run_git in that folder passes those pairs through git_argv, together with the time-out.
 */
#include "watchers/git/git_command.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace orvane {

namespace {

// Lower-cases byte by byte with std::tolower; used only on section and variable names.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The value that runs nothing for a key naming a command, or absent when
// the key names none. Git prints section and variable names in lower case.
std::optional<std::string> neutral_value(const std::string& key) {
    // The section runs up to the first dot and the variable starts after the last; there is a
    // subsection only when the two dots differ. Example: "filter.lfs.clean" gives "", while
    // "core.hookspath" gives "/dev/null".
    const auto first = key.find('.'), last = key.rfind('.');
    if (first == std::string::npos) return std::nullopt;
    const std::string section = key.substr(0, first), variable = key.substr(last + 1);
    const bool has_subsection = last > first;
    if (section == "filter" && has_subsection) {
        if (variable == "clean" || variable == "smudge" || variable == "process") return "";
        if (variable == "required") return "false";
    }
    if (section == "diff" && has_subsection && (variable == "textconv" || variable == "command")) return "";
    if (section == "diff" && !has_subsection && variable == "external") return "";
    if (section == "core" && !has_subsection) {
        if (variable == "hookspath") return "/dev/null";
        if (variable == "fsmonitor") return "false";
    }
    return std::nullopt;
}

// The user's own count of GIT_CONFIG_KEY_n settings, which ours follow.
std::size_t inherited_setting_count() {
    const char* v = ::getenv("GIT_CONFIG_COUNT");
    if (!v) return 0;
    char* end = nullptr;
    unsigned long n = std::strtoul(v, &end, 10);
    // Only a whole decimal below 10000 is taken; anything else counts as 0, so our pairs start at
    // index 0.
    return end && *end == '\0' && n < 10000 ? n : 0;
}

}  // namespace

std::vector<GitSetting> repository_command_overrides(std::string_view listing) {
    // A key enters `order` once, at its first record in any scope. It is marked true when any
    // local or worktree record sets it, and `elsewhere` keeps the last value that another scope
    // gives it.
    std::map<std::string, bool> from_repository;     // key -> defined by the repository
    std::map<std::string, std::string> elsewhere;    // key -> last value of another scope
    std::vector<std::string> order;
    while (!listing.empty()) {
        // Records: scope NUL key [LF value] NUL.
        const auto scope_end = listing.find('\0');
        if (scope_end == std::string_view::npos) break;
        const std::string_view scope = listing.substr(0, scope_end);
        listing.remove_prefix(scope_end + 1);
        const auto rec_end = listing.find('\0');
        const std::string_view record = listing.substr(0, rec_end);
        listing.remove_prefix(rec_end == std::string_view::npos ? listing.size() : rec_end + 1);
        const auto lf = record.find('\n');
        std::string key(record.substr(0, lf));
        const std::string_view value = lf == std::string_view::npos ? std::string_view() : record.substr(lf + 1);
        // Section and variable are case-insensitive, the subsection is not.
        const auto first = key.find('.'), last = key.rfind('.');
        if (first == std::string::npos) continue;
        // Example: "Filter.LFS.Clean" becomes "filter.LFS.clean".
        key = lower(key.substr(0, first)) + key.substr(first, last - first) + lower(key.substr(last));
        if (!neutral_value(key)) continue;
        if (!from_repository.count(key)) order.push_back(key);
        bool& mine = from_repository[key];
        if (scope == "local" || scope == "worktree") mine = true;
        else elsewhere[key] = std::string(value);
    }
    std::vector<GitSetting> out;
    for (const auto& key : order) {
        // A key set only outside the repository needs no override.
        if (!from_repository[key]) continue;
        auto it = elsewhere.find(key);
        // Example: global diff.external=tool with local diff.external=x gives diff.external=tool;
        // without the global value it becomes "".
        out.push_back({key, it != elsewhere.end() ? it->second : *neutral_value(key)});
    }
    return out;
}

GitGuard guard_git_folder(const std::string& folder) {
    GitGuard guard;
    // The listing runs with the still-empty guard, so only git_argv's fixed options apply to it.
    guard.listing = run_git(folder, {"config", "--list", "--show-scope", "--includes", "-z"}, guard);
    guard.ok = guard.listing.success();
    if (!guard.ok) return guard;
    // Passed through the environment, where a key is never split at an "="
    // that a subsection name may hold.
    std::size_t n = inherited_setting_count();
    for (auto& s : repository_command_overrides(guard.listing.out)) {
        // Example: with GIT_CONFIG_COUNT=2 inherited, two overrides become indexes 2 and 3 and the
        // count becomes 4, keeping the user's pairs.
        guard.env.push_back({"GIT_CONFIG_KEY_" + std::to_string(n), std::move(s.key)});
        guard.env.push_back({"GIT_CONFIG_VALUE_" + std::to_string(n), std::move(s.value)});
        ++n;
    }
    guard.env.push_back({"GIT_CONFIG_COUNT", std::to_string(n)});
    // Only the listing text is dropped; the rest stays for git_failure_message.
    guard.listing.out.clear();
    return guard;
}

std::vector<std::string> git_argv(const std::string& folder, std::vector<std::string> args) {
    std::vector<std::string> argv{"git", "--no-optional-locks", "-c", "core.fsmonitor=false", "-C", folder};
    argv.insert(argv.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    return argv;
}

platform::ProcessResult run_git(const std::string& folder, std::vector<std::string> args, const GitGuard& guard) {
    platform::ProcessOptions opts;
    opts.timeout = git_timeout;
    opts.env = guard.env;
    return platform::run_process(git_argv(folder, std::move(args)), opts);
}

std::string git_failure_message(const platform::ProcessResult& r) {
    // Checked in order: not started, timed out, trimmed standard error, then the exit code.
    if (!r.started) return r.error;
    if (r.timed_out) return "no answer within " + std::to_string(git_timeout.count()) + " s";
    const char* ws = " \t\r\n";
    auto b = r.err.find_first_not_of(ws);
    if (b != std::string::npos) return r.err.substr(b, r.err.find_last_not_of(ws) - b + 1);
    return "exit code " + std::to_string(r.exit_code);
}

}  // namespace orvane
