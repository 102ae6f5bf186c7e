#include "platform/desktop_words.h"

namespace orvane::platform {

const DesktopWords& desktop_words() {
    // Desktops differ in their file manager's name (Files, Dolphin, Thunar),
    // so the interface names its role.
    static const DesktopWords words{"the file manager", "your desktop", "this computer"};
    return words;
}

}  // namespace orvane::platform
