// Starting a child process the way every start in this program needs it:
// the program found on absolute PATH entries, its command line quoted for
// CommandLineToArgvW, no console window, only the named handles inherited.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace orvane::platform {

// The system's message for an error code, without its line break.
std::string system_error_text(DWORD code);

// This process's environment with the changes applied in order, as a block
// for CreateProcessW; names are compared without regard to case, as the
// system compares them.
std::wstring environment_block(const std::vector<EnvChange>& changes);

struct ChildStart {
    std::vector<std::string> argv;  // argv[0] found with find_program
    std::optional<std::string> cwd;
    std::vector<EnvChange> env;
    // Standard handles (inheritable); null leaves the slot empty.
    HANDLE std_in = nullptr, std_out = nullptr, std_err = nullptr;
    // A pseudo-console to attach the child to instead of the handles.
    void* pseudo_console = nullptr;
    DWORD flags = 0;  // added to CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT
    // The command line as it stands, in place of one quoted from argv, for a
    // program that reads its own by other rules (cmd.exe).
    std::optional<std::wstring> command_line;
};

struct StartedChild {
    HANDLE process = nullptr;  // the caller closes it
    HANDLE thread = nullptr;   // the caller closes it (resumes it first when started suspended)
    std::uint32_t pid = 0;
};

// Starts the child; absent with `error` set when it cannot be started.
std::optional<StartedChild> start_child(const ChildStart& start, std::string& error);

// The creation time of a process handle as one number.
std::optional<std::uint64_t> creation_time(HANDLE process);

}  // namespace orvane::platform
