#include "platform/clipboard_image.h"

#include <windows.h>

namespace orvane::platform {

// A bitmap put on the clipboard in any form is also offered as CF_DIB (the
// system converts), and screenshots come as CF_DIBV5; asking needs no
// opening of the clipboard.
bool clipboard_offers_image() {
    return ::IsClipboardFormatAvailable(CF_DIB) || ::IsClipboardFormatAvailable(CF_DIBV5);
}

}  // namespace orvane::platform
