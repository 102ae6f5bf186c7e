/*
 * Gives out a master's reader and writer, each at most once; a second request sets error and
 * returns null.
 */
#include "platform/pty.h"

namespace orvane::platform {

std::unique_ptr<PtyReader> PtyMaster::take_reader(std::string& error) {
    if (reader_taken_) {
        error = "the console's reader was already taken";
        return nullptr;
    }
    reader_taken_ = true;
    // The reader keeps its own reference to the shared console state.
    return std::make_unique<PtyReader>(s_);
}

std::unique_ptr<PtyWriter> PtyMaster::take_writer(std::string& error) {
    if (writer_taken_) {
        error = "the console's writer was already taken";
        return nullptr;
    }
    writer_taken_ = true;
    return std::make_unique<PtyWriter>(s_);
}

}  // namespace orvane::platform
