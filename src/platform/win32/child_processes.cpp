/*
 * Tells, for each process id asked about, whether any process in one toolhelp snapshot names it as
 * its parent. The answer lines up index for index with the input, and is absent when no snapshot
 * can be taken.
 */
#include "platform/child_processes.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>

namespace orvane::platform {

std::optional<std::vector<bool>> have_children(const std::vector<std::uint32_t>& pids) {
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return std::nullopt;
    std::vector<bool> out(pids.size(), false);
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    for (BOOL ok = ::Process32FirstW(snap, &e); ok; ok = ::Process32NextW(snap, &e)) {
        // An entry that names itself as its own parent counts for nobody.
        if (e.th32ParentProcessID == e.th32ProcessID) continue;
        for (std::size_t i = 0; i < pids.size(); ++i)
            if (pids[i] == e.th32ParentProcessID) out[i] = true;
    }
    ::CloseHandle(snap);
    return out;
}

}  // namespace orvane::platform
