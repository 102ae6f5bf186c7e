// A snapshot of every running process: id, name, executable, command line
// and parent. One object is kept and refreshed so that a watcher reuses its
// buffers from pass to pass.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

struct ProcessEntry {
    std::uint32_t pid = 0;
    std::string name;                      // the name the system reports (case unchanged)
    std::optional<std::string> exe;        // absent when it cannot be read
    std::vector<std::string> cmdline;      // the arguments, the program's own first
    std::optional<std::uint32_t> parent_pid;

    bool operator==(const ProcessEntry&) const = default;
};

class ProcessTable {
public:
    // Reads the table again; processes that end while it is read are left out.
    void refresh();
    const std::vector<ProcessEntry>& processes() const { return processes_; }

private:
    std::vector<ProcessEntry> processes_;
};

}  // namespace orvane::platform
