// Where the system's input method draws what is being composed and its
// candidate list: at the text cursor, not at the window's corner.
#pragma once

namespace orvane::platform {

// `native_window` is the window system's handle (an HWND on Windows); x and
// y are the cursor's top-left corner in the window's client pixels. Does
// nothing where the window system places the input method itself.
void place_ime_window(void* native_window, int x, int y);

}  // namespace orvane::platform
