// The per-tab record shared by the GUI thread, the tab's reader thread and
// the engine's event listener (which runs on the reader thread). One lock;
// every access holds it for a few field reads or writes only.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/shared.h"

namespace orvane {

using SessionClock = std::chrono::steady_clock;

struct TabShared {
    std::string working_folder;           // as last reported; read through tab_cwd
    SessionClock::time_point last_output{};
    SessionClock::time_point last_input{};
    SessionClock::time_point last_answer_key{};  // the last key that submits a choice at a prompt
    SessionClock::time_point burst_start{};  // when the current run of output began
    std::uint64_t unsent_chars = 0;       // typed since the last line submit
    bool running = true;                  // the console's output has not ended
    SessionClock::time_point started_at{};   // when the shell was started
    SessionClock::time_point ended_at{};     // when its output ended (running false)
    bool bell = false;                    // rang since the tab was last shown
    bool shown = false;                   // the window shows this tab's terminal
};

using TabSharedHandle = Shared<TabShared>;

}  // namespace orvane
