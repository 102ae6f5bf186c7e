#include "platform/linux/zenity_file_dialog.h"

#include "platform/process.h"

namespace orvane::platform {

std::vector<std::string> file_dialog_argv(const FileDialogRequest& request) {
    std::vector<std::string> argv{"zenity", "--file-selection", "--title=" + request.title};
    if (request.save) {
        argv.push_back("--save");
        argv.push_back("--confirm-overwrite");
        if (!request.proposed_name.empty()) argv.push_back("--filename=" + request.proposed_name);
    }
    if (!request.filter_extension.empty())
        argv.push_back("--file-filter=" + request.filter_label + " | *." + request.filter_extension);
    return argv;
}

FileDialogAnswer show_file_dialog(const FileDialogRequest& request) {
    ProcessResult result = run_process(file_dialog_argv(request));
    if (!result.started)
        return {std::nullopt, "no file dialog: zenity could not be started (" + result.error + ")"};
    // zenity ends with 1 when the user cancels or closes the dialog.
    if (result.exit_code == 1) return {};
    if (!result.success()) {
        std::string why = result.err.substr(0, result.err.find('\n'));
        if (why.empty()) why = "exit status " + std::to_string(result.exit_code);
        return {std::nullopt, "the file dialog (zenity) failed: " + why};
    }
    std::string path = std::move(result.out);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.empty()) return {};
    return {std::move(path), {}};
}

}  // namespace orvane::platform
