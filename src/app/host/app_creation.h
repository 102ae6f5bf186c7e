// The application is built on a thread of its own while the window and its
// OpenGL context come up: reading the configuration, loading the fonts and
// starting the first tab's shell overlap the graphics driver's start, the
// longest step before the first frame, so the prompt is there when the
// window first paints.
#pragma once
#include <exception>
#include <memory>
#include <thread>

#include "app/host/gui_host.h"

namespace orvane {

class AppCreation {
public:
    // Starts `create` at once. The toolkit context in `ctx` belongs to the
    // creating thread until take() returns: the caller touches it no more
    // before then.
    AppCreation(const AppCreator& create, CreationContext& ctx);
    // Waits for a creation nobody took; its app is released.
    ~AppCreation();
    AppCreation(const AppCreation&) = delete;
    AppCreation& operator=(const AppCreation&) = delete;

    // Waits for the app. What the creator threw is thrown here.
    std::unique_ptr<GuiApp> take();

private:
    std::unique_ptr<GuiApp> app_;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace orvane
