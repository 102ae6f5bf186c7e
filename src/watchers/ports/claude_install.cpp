/*
 * Judges a process by the paths it runs. Each path is lower-cased and split into components at
 * either separator. The components are then matched against a package folder under @anthropic-ai,
 * the native installer's versions folder, or, for node, a CLI script among its arguments. A
 * resolver, when given, lets an argument that is a link be judged by where it leads.
 */
#include "watchers/ports/claude_install.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "text/unicode.h"

namespace orvane {

namespace {

// Lower-cased, with "/" for every separator, split at it (empty parts dropped).
std::vector<std::string> components(const std::string& path) {
    std::string s = text::to_lower_unicode(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    std::vector<std::string> out;
    std::size_t at = 0;
    // Running while at <= size takes the last part, and empty parts from leading, doubled or
    // trailing slashes are skipped, so "/a//b/" gives a and b.
    while (at <= s.size()) {
        std::size_t end = s.find('/', at);
        if (end == std::string::npos) end = s.size();
        if (end > at) out.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The index of the package folder (claude-code, or with platform: the folder
// after "@anthropic-ai" named claude-code-<platform>), or npos.
std::size_t package_folder(const std::vector<std::string>& c, bool platform_packages) {
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        if (c[i] != "@anthropic-ai") continue;
        if (c[i + 1] == "claude-code" || (platform_packages && starts_with(c[i + 1], "claude-code-"))) return i + 1;
    }
    return std::string::npos;
}

bool is_install_executable(const std::string& exe) {
    const auto c = components(exe);
    if (c.empty()) return false;
    const std::string& file = c.back();
    const std::size_t pkg = package_folder(c, true);
    // pkg + 1 < size puts the file somewhere inside the package folder, e.g.
    // @anthropic-ai/claude-code/bin/claude.exe; the versions loop likewise needs a file after
    // versions.
    if (pkg != std::string::npos && pkg + 1 < c.size() && (file == "claude" || file == "claude.exe")) return true;
    // The native installer keeps each version as a file named after it.
    for (std::size_t i = 0; i + 4 < c.size(); ++i)
        if (c[i] == ".local" && c[i + 1] == "share" && c[i + 2] == "claude" && c[i + 3] == "versions") return true;
    return false;
}

bool is_cli_script(const std::string& path) {
    const auto c = components(path);
    if (c.empty()) return false;
    const std::size_t pkg = package_folder(c, false);
    // Unlike executables, scripts count only inside claude-code itself, not inside a platform
    // package.
    if (pkg == std::string::npos || pkg + 1 >= c.size()) return false;
    const std::string& file = c.back();
    return file == "cli.js" || file == "cli.mjs" || file == "cli-wrapper.cjs";
}

}  // namespace

std::string file_name_lower(const std::string& path) {
    const auto c = components(path);
    return c.empty() ? std::string() : c.back();
}

std::optional<std::string> resolve_script_path(const std::string& path) {
    const std::filesystem::path p(path);
    // A relative path would resolve against this process's working folder rather than the traced
    // process's, so none is given.
    if (!p.is_absolute()) return std::nullopt;
    std::error_code ec;
    // Follows links only; the file itself is never opened.
    std::filesystem::path real = std::filesystem::canonical(p, ec);
    if (ec) return std::nullopt;
    return real.string();
}

bool is_claude_code_install(const platform::ProcessEntry& p, const ScriptResolver& resolve) {
    if (!p.exe) return false;
    if (is_install_executable(*p.exe)) return true;
    const std::string name = text::to_lower_unicode(p.name);
    const std::string exe_file = file_name_lower(*p.exe);
    const bool node = starts_with(name, "node") || exe_file == "node" || exe_file == "node.exe";
    if (!node) return false;
    // Index 0 is the program, so arguments start at 1. Each argument is tested as given, then as
    // resolved, e.g. a .bin/claude link that leads to @anthropic-ai/claude-code/cli.js.
    for (std::size_t i = 1; i < p.cmdline.size(); ++i) {
        const std::string& arg = p.cmdline[i];
        if (is_cli_script(arg)) return true;
        if (resolve)
            if (auto real = resolve(arg); real && is_cli_script(*real)) return true;
    }
    return false;
}

}  // namespace orvane
