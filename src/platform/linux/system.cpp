/*
 * Linux versions of the process and system queries: environment access, the home folder, fixed
 * root and shell paths, the process id, and path canonicalisation. The executable path is read
 * from the /proc link. A file that was replaced is then found again under its old name.
 */
#include "platform/system.h"

#include "platform/linux/proc_files.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <string_view>

namespace orvane::platform {

std::optional<std::string> get_env(const char* name) {
    // The text is copied at once, because a later setenv or unsetenv may invalidate the pointer
    // getenv returned.
    const char* v = ::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

bool set_env(const char* name, const std::optional<std::string>& value) {
    // setenv's last argument, 1, overwrites an existing value; no value removes the variable
    // instead.
    return (value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name)) == 0;
}

std::optional<std::filesystem::path> home_dir() {
    // An unset or empty HOME falls back to the home folder in the user's passwd entry.
    if (auto h = get_env("HOME"); h && !h->empty()) return std::filesystem::path(*h);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return std::filesystem::path(pw->pw_dir);
    return std::nullopt;
}

std::filesystem::path system_root() { return "/"; }

std::string fallback_shell() { return "/bin/sh"; }

const char* release_os() { return "linux"; }

std::uint32_t current_pid() { return static_cast<std::uint32_t>(::getpid()); }

std::optional<std::string> canonical_path(const std::string& path) {
    if (path.empty()) return std::nullopt;
    // Given a null buffer, realpath allocates the result with malloc, so it is freed after
    // copying; a missing path or a failed link lookup gives nothing.
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return std::nullopt;
    std::string out(r);
    ::free(r);
    return out;
}

std::optional<std::filesystem::path> linux_proc::process_executable(std::uint32_t pid) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    if (ec) return std::nullopt;
    // Once the file has been removed or replaced (an upgrade renames a new
    // executable over it) the kernel reports the old name with " (deleted)"
    // added; the new file, if one took the name, is what starts next time.
    static constexpr std::string_view kDeleted = " (deleted)";
    // A path that still names a regular file is returned as it is, even one that itself ends in
    // the suffix.
    if (std::filesystem::is_regular_file(p, ec)) return p;
    const std::string& text = p.native();
    // Requiring more than the suffix keeps a bare " (deleted)" from becoming an empty path; e.g.
    // "/usr/bin/app (deleted)" is tried as "/usr/bin/app".
    if (text.size() > kDeleted.size() && text.ends_with(kDeleted)) {
        std::filesystem::path original = text.substr(0, text.size() - kDeleted.size());
        if (std::filesystem::is_regular_file(original, ec)) return original;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> current_exe() { return linux_proc::process_executable(current_pid()); }

}  // namespace orvane::platform
