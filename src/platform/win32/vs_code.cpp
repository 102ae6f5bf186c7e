/*
 * Opens a folder in VS Code by starting its `code` command as a child that runs on its own.
 * open_in_vs_code finds `code` on PATH and builds its command line with vs_code_command_line. It
 * starts the child with the folder as its working folder, its standard streams on the NUL device
 * and no console window. The child's handles are closed at once, and only whether the start
 * succeeded is reported.
 */
#include "platform/open_default.h"

#include <windows.h>

#include "platform/process.h"
#include "platform/win32/child_start.h"
#include "platform/win32/command_line.h"
#include "platform/win32/vs_code_command.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {

std::wstring system_cmd_exe() {
    wchar_t dir[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
    // When the system folder cannot be read, or does not fit the buffer, the usual default
    // location is used instead.
    if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\System32\\cmd.exe";
    return std::wstring(dir, n) + L"\\cmd.exe";
}

}  // namespace

std::optional<std::wstring> vs_code_command_line(const std::wstring& cmd_exe, const std::wstring& code_path) {
    // A program that is not a batch file is quoted together with the argument "." and started
    // directly.
    if (!is_batch_file(code_path)) return quote_command_line({code_path, L"."});
    for (wchar_t c : code_path)
        if (c == L'"' || c == L'%' || c == L'!' || c < 0x20) return std::nullopt;
    return L"\"" + cmd_exe + L"\" /d /s /c \"\"" + code_path + L"\" .\"";
}

bool open_in_vs_code(const std::string& folder) {
    const ProgramPath code = find_program("code");
    if (!code.path) return false;
    const std::wstring path = wide_from_utf8(*code.path);
    const std::wstring cmd_exe = system_cmd_exe();
    auto line = vs_code_command_line(cmd_exe, path);
    if (!line) return false;

    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    // The handles are made inheritable so that the child can use NUL as its standard streams; an
    // open that fails leaves that stream null.
    HANDLE in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    HANDLE out = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) in = nullptr;
    if (out == INVALID_HANDLE_VALUE) out = nullptr;
    ChildStart start;
    // argv names the program that actually runs (cmd.exe for a batch file), while command_line
    // carries the full text built above.
    start.argv = {utf8_from_wide(is_batch_file(path) ? cmd_exe : path)};
    start.command_line = std::move(*line);
    // The folder is only the working folder, never part of the command line.
    start.cwd = folder;
    start.std_in = in;
    start.std_out = out;
    start.std_err = out;
    start.flags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
    std::string error;
    auto child = start_child(start, error);
    // The parent's NUL handles are closed here whether or not the start succeeded.
    if (in) ::CloseHandle(in);
    if (out) ::CloseHandle(out);
    if (!child) return false;
    ::CloseHandle(child->thread);
    ::CloseHandle(child->process);
    return true;
}

}  // namespace orvane::platform
