// Setting and clearing the process environment in tests, alike on both
// systems (the Windows C runtime has no setenv).
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvane::test {

inline void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
    // "NAME=" removes the variable from the C runtime's copy; the process
    // environment can hold it empty.
    if (value.empty()) SetEnvironmentVariableA(name, "");
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

inline void set_env(const char* name, const char* value) { set_env(name, std::string(value)); }
inline void set_env(const char* name, const std::filesystem::path& value) { set_env(name, value.string()); }

inline void unset_env(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

}  // namespace orvane::test
