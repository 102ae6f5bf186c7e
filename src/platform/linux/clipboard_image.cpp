/*
 * Asks xclip for the X11 TARGETS the clipboard's owner advertises, and looks in that list, one
 * type per line, for an image type.
 */
#include "platform/clipboard_image.h"
#include "platform/linux/clipboard_targets.h"

#include <chrono>

#include "platform/process.h"

namespace orvane::platform {

bool targets_include_image(std::string_view targets) {
    std::size_t at = 0;
    while (at < targets.size()) {
        std::size_t end = targets.find('\n', at);
        if (end == std::string_view::npos) end = targets.size();
        std::string_view line = targets.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        // The prefix alone is not enough: "image/png\r" trimmed to "image/png" counts, a bare
        // "image/" does not.
        if (line.rfind("image/", 0) == 0 && line.size() > 6) return true;
        at = end + 1;
    }
    return false;
}

bool clipboard_offers_image() {
    ProcessOptions opts;
    opts.timeout = std::chrono::milliseconds(1000);
    ProcessResult r = run_process({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"}, opts);
    // A failed or timed-out xclip run counts as no image.
    return r.success() && targets_include_image(r.out);
}

}  // namespace orvane::platform
