/*
 * Builds the variable changes a new tab's environment starts from, out of the registry's system
 * and user environment keys. read_key lists one key's string values, expanding REG_EXPAND_SZ ones
 * against this process's environment. registry_overlay then puts the system entries first and the
 * user entries after them, so that a user value wins over a system value of the same name when the
 * changes are applied in order.
 */
#include "platform/win32/base_environment.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

bool same_name(const std::string& a, const std::string& b) {
    const std::wstring wa = wide_from_utf8(a), wb = wide_from_utf8(b);
    return ::CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                  TRUE) == CSTR_EQUAL;
}

const std::string* find(const NamedValues& values, const std::string& name) {
    for (const auto& [n, v] : values)
        if (same_name(n, name)) return &v;
    return nullptr;
}

std::wstring expanded(const std::wstring& value) {
    // The first call only asks for the length, counted in characters including the closing NUL; if
    // either call fails, the value is kept unexpanded.
    DWORD n = ::ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    if (n == 0) return value;
    std::wstring out(n, L'\0');
    n = ::ExpandEnvironmentStringsW(value.c_str(), out.data(), n);
    if (n == 0) return value;
    out.resize(n - 1);
    return out;
}

NamedValues read_key(HKEY root, const wchar_t* path) {
    NamedValues out;
    HKEY key;
    if (::RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return out;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD name_len = sizeof name / sizeof name[0];
        DWORD type = 0, size = 0;
        LONG rc = ::RegEnumValueW(key, i, name, &name_len, nullptr, &type, nullptr, &size);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        // Values that are not strings, or that are over 1 MiB, are skipped; this first call
        // learned only their type and byte size.
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size > (1u << 20)) continue;
        std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        // The first call overwrote name_len with the name's length, so it is reset to the buffer's
        // room before the second call.
        name_len = sizeof name / sizeof name[0];
        if (::RegEnumValueW(key, i, name, &name_len, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &got) !=
            ERROR_SUCCESS)
            continue;
        // Stored data may or may not end in NULs, so every trailing one is dropped.
        value.resize(got / sizeof(wchar_t));
        while (!value.empty() && value.back() == L'\0') value.pop_back();
        if (type == REG_EXPAND_SZ) value = expanded(value);
        out.emplace_back(utf8_from_wide(std::wstring_view(name, name_len)), utf8_from_wide(value));
    }
    ::RegCloseKey(key);
    return out;
}

}  // namespace

std::vector<EnvChange> registry_overlay(const NamedValues& system, const NamedValues& user) {
    std::vector<EnvChange> out;
    for (const auto& [name, value] : system) {
        if (same_name(name, "USERNAME")) continue;
        if (same_name(name, "Path"))
            if (const std::string* mine = find(user, name)) {
                // Example: system Path C:\Windows and user Path C:\tools give C:\Windows;C:\tools.
                out.push_back({name, value + ";" + *mine});
                continue;
            }
        out.push_back({name, value});
    }
    // A user Path already merged above is not repeated; a user Path with no system Path goes in on
    // its own.
    for (const auto& [name, value] : user)
        if (!same_name(name, "Path") || !find(system, name)) out.push_back({name, value});
    return out;
}

std::vector<EnvChange> base_environment() {
    return registry_overlay(
        read_key(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager\\Environment"),
        read_key(HKEY_CURRENT_USER, L"Environment"));
}

}  // namespace orvane::platform
