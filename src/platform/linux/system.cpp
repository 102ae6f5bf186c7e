#include "platform/system.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

namespace orvane::platform {

std::optional<std::string> get_env(const char* name) {
    const char* v = ::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::optional<std::filesystem::path> home_dir() {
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
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return std::nullopt;
    std::string out(r);
    ::free(r);
    return out;
}

std::optional<std::filesystem::path> current_exe() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return p;
}

}  // namespace orvane::platform
