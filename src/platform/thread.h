// Worker threads that carry a name, so a debugger, top or Process Explorer
// tells them apart.
#pragma once
#include <functional>

namespace orvane::platform {

// Runs body on a detached thread called name (at most 15 characters, the
// longest name every system keeps whole). Throws std::system_error when no
// thread can be started.
void start_named_thread(const char* name, std::function<void()> body);

}  // namespace orvane::platform
