// The desktop's native open and save dialogs. Showing one waits until the
// user closes it, so the program shows it from a worker thread.
#pragma once
#include <optional>
#include <string>

namespace orvane::platform {

struct FileDialogRequest {
    bool save = false;                  // save dialog (asks before overwriting) or open dialog
    std::string title;
    std::string proposed_name;          // save only: the file name offered
    std::string filter_label;           // one file-type filter, e.g. "orvane config"
    std::string filter_extension;       // without the dot, e.g. "toml"
};

// How the dialog ended: a chosen path, cancelled (neither set), or no
// dialog at all, with what is missing.
struct FileDialogAnswer {
    std::optional<std::string> path;
    std::string error;
};

// Shows the dialog and waits until the user closes it.
FileDialogAnswer show_file_dialog(const FileDialogRequest& request);

// Ends every dialog still open, for the program's exit: a dialog that is a
// program of its own (zenity) would outlive the window otherwise.
void end_file_dialogs();

}  // namespace orvane::platform
