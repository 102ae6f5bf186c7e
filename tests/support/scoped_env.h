// Environment changes in tests, through the platform's own environment
// calls (UTF-16 on Windows), so that code reading the environment sees them
// on both systems: set_env/unset_env for changes that last, ScopedEnv for
// one that ends with its scope.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/path_text.h"
#include "platform/system.h"

namespace orvane::test {

inline void set_env(const char* name, const std::string& value) { platform::set_env(name, value); }
inline void set_env(const char* name, const char* value) { platform::set_env(name, std::string(value)); }
inline void set_env(const char* name, const std::filesystem::path& value) {
    platform::set_env(name, platform::path_to_utf8(value));
}
inline void unset_env(const char* name) { platform::set_env(name, std::nullopt); }

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value)
        : name_(name), old_(platform::get_env(name)) {
        platform::set_env(name, value);
    }
    ~ScopedEnv() { platform::set_env(name_, old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace orvane::test
