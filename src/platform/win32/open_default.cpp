#include "platform/open_default.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/process.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

enum class Handed { Opened, NoHandler, Failed };

Handed hand_to_default_handler(const std::string& target) {
    if (target.empty()) return Handed::Failed;
    const std::wstring wide = wide_from_utf8(target);
    // The "open" verb of the target's own handler; no parameters, so
    // nothing of the target is read as a command line. Without a handler
    // the call fails (no "Open with" prompt) and says so.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = wide.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (::ShellExecuteExW(&info)) return Handed::Opened;
    const DWORD error = ::GetLastError();
    const auto code = reinterpret_cast<INT_PTR>(info.hInstApp);
    if (error == ERROR_NO_ASSOCIATION || code == SE_ERR_NOASSOC) return Handed::NoHandler;
    return Handed::Failed;
}

std::string system_notepad() {
    wchar_t dir[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return "C:\\Windows\\System32\\notepad.exe";
    return utf8_from_wide(std::wstring(dir, n)) + "\\notepad.exe";
}

}  // namespace

bool open_with_default_handler(const std::string& target) { return hand_to_default_handler(target) == Handed::Opened; }

TextFileOpen open_text_file(const std::string& path) {
    TextFileOpen r;
    const Handed handed = hand_to_default_handler(path);
    if (handed == Handed::Opened) {
        r.opened = true;
    } else if (handed == Handed::NoHandler) {
        const SpawnResult editor = spawn_detached({system_notepad(), path});
        r.opened = editor.pid.has_value();
        if (r.opened) {
            r.fallback_editor = "Notepad";
            r.editor_pid = editor.pid;
        }
    }
    return r;
}

}  // namespace orvane::platform
