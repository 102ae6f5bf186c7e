/*
 * Registers or unregisters the running executable for start at sign-in by writing or deleting a
 * string value in the current user's registry hive; a failure comes back as text and success as
 * nothing.
 */
#include "platform/launch_at_sign_in.h"

#include <windows.h>

#include "platform/path_text.h"
#include "platform/system.h"
#include "platform/win32/run_value.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

// Registry string data must count its terminating null, so the null is appended before the byte
// size is taken from the vector.
std::vector<wchar_t> to_wide_nul(const std::string& text) {
    std::wstring wide = wide_from_utf8(text);
    std::vector<wchar_t> out(wide.begin(), wide.end());
    out.push_back(L'\0');
    return out;
}

std::optional<std::string> set_run_value(const wchar_t* key, const wchar_t* name, const std::string& exe,
                                         bool enable) {
    LSTATUS status;
    if (enable) {
        // The path is quoted so that a path with spaces is read as one program name.
        const std::vector<wchar_t> data = to_wide_nul("\"" + exe + "\"");
        status = ::RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, data.data(),
                                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    } else {
        status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, name);
        // A value that is already gone counts as disabled, so disabling twice succeeds.
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    }
    if (status != ERROR_SUCCESS) return "registry error " + std::to_string(status);
    return std::nullopt;
}

std::optional<std::string> set_launch_at_sign_in(bool enable) {
    std::string exe;
    if (enable) {
        auto path = current_exe();
        if (!path) return std::string("the running executable's path is unknown");
        exe = path_to_utf8(*path);
    }
    return set_run_value(kRunKey, kRunValueName, exe, enable);
}

// The Run value is the whole registration here: Settings' own switch for it
// lies in a key whose format is not documented, and is left alone.
bool launch_at_sign_in_disabled_by_desktop() { return false; }

}  // namespace orvane::platform
