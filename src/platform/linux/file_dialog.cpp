#include "platform/file_dialog.h"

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

std::optional<std::string> show_file_dialog(const FileDialogRequest& request) {
    ProcessResult result = run_process(file_dialog_argv(request));
    if (!result.success()) return std::nullopt;  // cancelled, or no zenity
    std::string path = std::move(result.out);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace orvane::platform
