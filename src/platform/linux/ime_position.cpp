#include "platform/ime_position.h"

namespace orvane::platform {

// GLFW on X11 and Wayland offers no input-method position.
void place_ime_window(void*, int, int) {}

}  // namespace orvane::platform
