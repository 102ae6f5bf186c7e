/*
 * Copies one Toolhelp snapshot of the running processes into a list, stopping at the first entry
 * the walk cannot return.
 */
#include "platform/win32/process_list.h"

#include <windows.h>

#include <tlhelp32.h>

namespace orvane::platform {

std::vector<ListedProcess> list_processes_now() {
    std::vector<ListedProcess> out;
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return out;
    PROCESSENTRY32W e{};
    // The size must be set before the first call, which otherwise fails.
    e.dwSize = sizeof e;
    for (BOOL ok = ::Process32FirstW(snap, &e); ok; ok = ::Process32NextW(snap, &e))
        out.push_back({e.th32ProcessID, e.th32ParentProcessID, e.szExeFile});
    ::CloseHandle(snap);
    return out;
}

}  // namespace orvane::platform
