/*
 * Fixed Windows wording, built once on first call, then shared.
 */
#include "platform/desktop_words.h"

namespace orvane::platform {

const DesktopWords& desktop_words() {
    static const DesktopWords words{"Explorer", "Windows", "this PC"};
    return words;
}

}  // namespace orvane::platform
