/*
 * Runs body on a detached thread named name; names over fifteen bytes are refused, and the error
 * is ignored.
 */
#include "platform/thread.h"

#include <pthread.h>

#include <thread>

namespace orvane::platform {

void start_named_thread(const char* name, std::function<void()> body) {
    std::thread t(std::move(body));
    ::pthread_setname_np(t.native_handle(), name);
    t.detach();
}

}  // namespace orvane::platform
