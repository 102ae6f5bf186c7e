// Opening a file, folder or address with the desktop's default handler, and
// starting a program without waiting for it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace orvane::platform {

// Hands the target to the default handler without waiting; false when the
// handler could not be started. What the handler then does is not watched.
bool open_with_default_handler(const std::string& target);

// A text file (the configuration) handed to its default handler; where the
// system knows no handler for files of its kind, opened in the system's own
// text editor instead (Notepad on Windows), whose name is then given.
struct TextFileOpen {
    bool opened = false;
    std::optional<std::string> fallback_editor;
    std::optional<std::uint32_t> editor_pid;  // the fallback editor's process
};
TextFileOpen open_text_file(const std::string& path);

// Starts VS Code's `code` command on the folder, with the folder as its
// working folder, without waiting; false when it could not be started (a
// `code` that is missing behind a started shell is not noticed).
bool open_in_vs_code(const std::string& folder);

}  // namespace orvane::platform
