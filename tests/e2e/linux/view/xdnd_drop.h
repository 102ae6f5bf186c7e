// Drops files on a window the way a file manager does: the XDND messages
// from a source window of our own, and the file list handed over as
// text/uri-list when the target asks for it.
#pragma once
#include <string>
#include <vector>

namespace orvane::e2e {

// Paths are absolute; the drop lands at (x, y) of the root window. False
// when the target did not take the drop within a few seconds.
bool xdnd_drop_files(const std::string& display, unsigned long target, const std::vector<std::string>& paths, int x,
                     int y);

}  // namespace orvane::e2e
