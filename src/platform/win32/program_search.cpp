#include <windows.h>

#include <cerrno>
#include <cwctype>
#include <string_view>

#include "platform/process.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

std::wstring env_w(const wchar_t* name) {
    DWORD n = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (n == 0) return {};
    std::wstring v(n, L'\0');
    n = ::GetEnvironmentVariableW(name, v.data(), n);
    v.resize(n);
    return v;
}

// "C:\..." or "\\server\share\...": a folder that does not depend on where
// this program stands. "\x" (the current drive) and "C:x" do.
bool absolute_entry(std::wstring_view e) {
    if (e.size() >= 3 && std::iswalpha(e[0]) && e[1] == L':' && (e[2] == L'\\' || e[2] == L'/')) return true;
    return e.size() >= 3 && (e[0] == L'\\' || e[0] == L'/') && (e[1] == L'\\' || e[1] == L'/');
}

std::vector<std::wstring> split(std::wstring_view list) {
    std::vector<std::wstring> out;
    while (true) {
        const auto semi = list.find(L';');
        std::wstring_view item = list.substr(0, semi);
        // An entry may be quoted, as installers write those with blanks.
        if (item.size() >= 2 && item.front() == L'"' && item.back() == L'"') item = item.substr(1, item.size() - 2);
        if (!item.empty()) out.emplace_back(item);
        if (semi == std::wstring_view::npos) break;
        list.remove_prefix(semi + 1);
    }
    return out;
}

bool has_extension(std::wstring_view name) {
    const auto dot = name.rfind(L'.');
    return dot != std::wstring_view::npos && dot > 0 && dot + 1 < name.size();
}

bool is_regular_file(const std::wstring& path) {
    const DWORD attrs = ::GetFileAttributesW(path.c_str());
    return attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

ProgramPath find_program(const std::string& name) {
    ProgramPath found;
    if (name.empty()) {
        found.error = ENOENT;
        return found;
    }
    if (name.find_first_of("\\/:") != std::string::npos) {
        found.path = name;
        return found;
    }
    const std::wstring wname = wide_from_utf8(name);
    std::wstring pathext = env_w(L"PATHEXT");
    if (pathext.empty()) pathext = L".COM;.EXE;.BAT;.CMD";
    // A name that has an extension is tried as it stands first; then, as the
    // command processor does, with each of PATHEXT's.
    std::vector<std::wstring> names;
    if (has_extension(wname)) names.push_back(wname);
    for (const auto& ext : split(pathext)) names.push_back(wname + ext);
    for (auto entry : split(env_w(L"PATH"))) {
        if (!absolute_entry(entry)) continue;
        if (entry.back() != L'\\' && entry.back() != L'/') entry += L'\\';
        for (const auto& n : names) {
            const std::wstring candidate = entry + n;
            if (is_regular_file(candidate)) {
                found.path = utf8_from_wide(candidate);
                return found;
            }
        }
    }
    found.error = ENOENT;
    return found;
}

}  // namespace orvane::platform
