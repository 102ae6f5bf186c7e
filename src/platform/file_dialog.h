// The desktop's native open and save dialogs, modal: the caller waits until
// the user closes the dialog.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace orvane::platform {

struct FileDialogRequest {
    bool save = false;                  // save dialog (asks before overwriting) or open dialog
    std::string title;
    std::string proposed_name;          // save only: the file name offered
    std::string filter_label;           // one file-type filter, e.g. "orvane config"
    std::string filter_extension;       // without the dot, e.g. "toml"
};

// The argument vector of the zenity dialog for the request.
std::vector<std::string> file_dialog_argv(const FileDialogRequest& request);

// Shows the dialog; the chosen path, or absent when the user cancelled or
// no dialog could be shown.
std::optional<std::string> show_file_dialog(const FileDialogRequest& request);

}  // namespace orvane::platform
