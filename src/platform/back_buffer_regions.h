// Showing part of an OpenGL window's back buffer on screen without a swap,
// so that a frame that repainted a few regions copies only those to the
// window and the back buffer keeps the rest of the picture. Where the window
// system has no such copy the caller swaps whole buffers instead.
#pragma once

struct GLFWwindow;

namespace orvane::platform {

// Whether regions of `window`'s back buffer can be shown; its context must
// be current.
bool can_show_back_buffer_regions(GLFWwindow* window);

// Copies the region of the back buffer with its lower-left corner at (x, y),
// in pixels from the lower-left corner of the window, to the window.
void show_back_buffer_region(GLFWwindow* window, int x, int y, int width, int height);

}  // namespace orvane::platform
