// Starting outside programs: always an argument vector, never a shell string,
// and never with a console window of their own. Standard input is the null
// device; standard output and error are drained together so a chatty child
// can never block on a full pipe.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::platform {

struct EnvChange {
    std::string name;
    std::optional<std::string> value;  // absent: remove the variable
};

struct ProcessOptions {
    std::optional<std::string> cwd;
    std::vector<EnvChange> env;
    // The child is killed, with what it started, when it runs longer.
    std::optional<std::chrono::milliseconds> timeout;
    // Bytes written to the child's standard input, then closed; absent means
    // standard input is the null device.
    std::optional<std::string> stdin_data;
    // Called with the child's process id as soon as it runs (it leads a
    // process group of its own on Linux), so another thread can end it.
    std::function<void(int pid)> started;
    // Most bytes kept of standard output and error together: a child that
    // writes more is killed and its result marked over_limit, so a hostile
    // peer behind it cannot make this process hold more than that.
    std::optional<std::size_t> output_limit;
};

struct ProcessResult {
    bool started = false;       // false: the program could not be started
    std::string error;          // why it could not be started
    int exit_code = -1;         // -1 when it was killed (a signal, the time-out)
    bool timed_out = false;
    bool over_limit = false;    // it wrote more than output_limit and was killed
    std::string out;            // standard output
    std::string err;            // standard error
    bool success() const { return started && !timed_out && !over_limit && exit_code == 0; }
};

// Where a program name leads: itself when it holds a folder separator, else
// the first executable regular file of that name in an absolute PATH entry
// (empty and relative entries are skipped, and the current folder is never
// searched). On Windows a name without an extension also tries each of
// PATHEXT's in every entry. Resolved in this process before any change of
// folder, so a child's working folder never decides what runs.
struct ProgramPath {
    std::optional<std::string> path;
    int error = 0;  // errno-style reason when there is no path (ENOENT, EACCES)
};
ProgramPath find_program(const std::string& name);

// Runs argv[0] (found with find_program) to completion. The child is started
// without copying this process's address space.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& opts = {});

// Starts a program detached from this one (its own session, no console) and
// lets it go: no waiting, and nothing is left to collect when it ends.
// Returns the child's process id, or an error text.
struct SpawnResult {
    std::optional<std::uint32_t> pid;
    std::string error;
};
SpawnResult spawn_detached(const std::vector<std::string>& argv, const ProcessOptions& opts = {});

}  // namespace orvane::platform
