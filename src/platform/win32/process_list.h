// One Toolhelp snapshot of the running processes: id, parent id and the
// name of the executable file, as the system lists them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::platform {

struct ListedProcess {
    std::uint32_t pid = 0;
    std::uint32_t parent_pid = 0;
    std::wstring name;
};

// Empty when no snapshot can be taken.
std::vector<ListedProcess> list_processes_now();

}  // namespace orvane::platform
