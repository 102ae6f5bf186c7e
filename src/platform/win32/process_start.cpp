/*
 * Reads a process's creation time by its id, opening it with the least query right; absent when it
 * cannot be opened.
 */
#include "platform/process_start.h"

#include <windows.h>

#include "platform/win32/child_start.h"

namespace orvane::platform {

std::optional<std::uint64_t> process_start_time(std::uint32_t pid) {
    HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!h) return std::nullopt;
    auto t = creation_time(h);
    ::CloseHandle(h);
    return t;
}

}  // namespace orvane::platform
