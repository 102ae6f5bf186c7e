// The system's requests that the program end: SIGTERM, SIGHUP, SIGINT and
// SIGQUIT here; on Windows a console's close, Ctrl+C or Ctrl+Break, log-off
// and shut-down. Each becomes a close of the window that nothing cancels,
// so the program saves and ends every tab's processes as on any close.
#pragma once
#include <functional>

namespace orvane::platform {

// From now on a request sets the flag that termination_requested() reads
// and calls `wake` on a thread of its own (never in a signal handler), so
// that a GUI loop waiting for events looks at the flag. `native_window` is
// the window that receives the session's end on Windows (an HWND), unused
// here. `end_now` runs on the GUI thread when the system will end the
// process as soon as the message returns (the session's end on Windows):
// it must save and end the tabs itself.
void watch_termination_requests(std::function<void()> wake, void* native_window, std::function<void()> end_now);

bool termination_requested();

// Tells a request that waits (Windows' console close) that the program has
// saved and ended its tabs.
void termination_handled();

}  // namespace orvane::platform
