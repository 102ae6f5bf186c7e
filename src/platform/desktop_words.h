// How the interface names this system's own parts: the program that shows
// folders, what the user signs in to, and the computer itself. Windows says
// "Explorer", "Windows" and "this PC"; other desktops have their own words.
#pragma once

namespace orvane::platform {

struct DesktopWords {
    const char* file_manager;   // follows "Open in " / "Open folder in "
    const char* sign_in_to;     // follows "when you sign in to "
    const char* this_computer;  // follows "session on "
};

const DesktopWords& desktop_words();

}  // namespace orvane::platform
