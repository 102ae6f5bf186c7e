// Sets or removes an environment variable for one scope, through the
// platform's own environment calls (UTF-16 on Windows).
#pragma once
#include <optional>
#include <string>

#include "platform/system.h"

namespace orvane::test {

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
