#include "platform/process_tree_kill.h"

#include <thread>

namespace orvane::platform {

std::size_t kill_process_tree(std::uint32_t pid, std::optional<std::uint64_t> expected_start_time) {
    return kill_process_trees({{pid, expected_start_time}});
}

void start_process_tree_kill(std::uint32_t pid, std::optional<std::uint64_t> expected_start_time) {
    try {
        std::thread([pid, expected_start_time] { kill_process_tree(pid, expected_start_time); }).detach();
    } catch (...) {
        // A thread that cannot be started leaves the tree alone, as a kill
        // command that cannot be started would.
    }
}

}  // namespace orvane::platform
