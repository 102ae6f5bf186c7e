#include "platform/back_buffer_regions.h"

namespace orvane::platform {

// WGL has no copy of part of the back buffer: a window shows its picture by
// a whole swap.
bool can_show_back_buffer_regions(GLFWwindow*) { return false; }

void show_back_buffer_region(GLFWwindow*, int, int, int, int) {}

}  // namespace orvane::platform
