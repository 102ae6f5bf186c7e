// A snapshot of every running process: id, name, executable, command line
// and parent. One object is kept and refreshed so that a watcher pays only
// for what changed since its last pass.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace orvane::platform {

struct ProcessEntry {
    std::uint32_t pid = 0;
    std::string name;                      // the name the system reports (case unchanged)
    std::optional<std::string> exe;        // absent when it cannot be read
    std::vector<std::string> cmdline;      // the arguments, the program's own first
    std::optional<std::uint32_t> parent_pid;
    std::uint64_t start_time = 0;          // as process_start_time gives it: with pid, tells a process from a later one reusing its id

    bool operator==(const ProcessEntry&) const = default;
};

class ProcessTable {
public:
    ProcessTable();
    ~ProcessTable();
    ProcessTable(ProcessTable&&) noexcept;
    ProcessTable& operator=(ProcessTable&&) noexcept;

    // Reads every process again; processes that end meanwhile are left out.
    // A process seen before keeps its executable and command line unless it
    // was renamed (an exec renames it).
    void refresh();
    // The same for the processes in followed and for new ones started below
    // them; any other process seen before is kept as it was, unread, and
    // other new ones get only their kernel name, parent and start time. For
    // a caller that only cares about some subtrees.
    void refresh(const std::unordered_set<std::uint32_t>& followed);

    const std::vector<ProcessEntry>& processes() const { return processes_; }

private:
    void refresh_(const std::unordered_set<std::uint32_t>* followed);

    struct Known;
    std::vector<ProcessEntry> processes_;
    std::vector<Known> known_;  // what the next refresh needs of each entry
};

}  // namespace orvane::platform
