/*
 * Shows a file open or save dialog by running zenity as a child process and reading the chosen
 * path from its standard output. While a dialog runs, its process group sits in one shared set
 * guarded by a mutex, so end_file_dialogs can close every dialog still open. A cancel returns an
 * empty answer; a failure returns an error text and no path.
 */
#include "platform/linux/zenity_file_dialog.h"

#include <signal.h>

#include <mutex>
#include <set>

#include "platform/process.h"

namespace orvane::platform {
namespace {

// The process groups of the zenity dialogs now open.
struct OpenDialogs {
    std::mutex lock;
    std::set<int> groups;
};

OpenDialogs& open_dialogs() {
    static OpenDialogs d;
    return d;
}

}  // namespace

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
    ProcessOptions options;
    int group = -1;
    // Runs once the child starts: its pid is stored both here and in the shared set as the group
    // that end_file_dialogs signals.
    options.started = [&group](int pid) {
        group = pid;
        std::lock_guard g(open_dialogs().lock);
        open_dialogs().groups.insert(pid);
    };
    ProcessResult result = run_process(file_dialog_argv(request), options);
    // group stays -1 when zenity never started, so nothing was added to the set.
    if (group > 0) {
        std::lock_guard g(open_dialogs().lock);
        open_dialogs().groups.erase(group);
    }
    if (!result.started)
        return {std::nullopt, "no file dialog: zenity could not be started (" + result.error + ")"};
    // zenity ends with 1 when the user cancels or closes the dialog; ended
    // by a signal (end_file_dialogs at exit), it was closed as well.
    if (result.exit_code == 1 || (result.exit_code == -1 && !result.timed_out)) return {};
    if (!result.success()) {
        // Only the first line of zenity's error output goes into the message; when that is empty,
        // the exit status is given instead.
        std::string why = result.err.substr(0, result.err.find('\n'));
        if (why.empty()) why = "exit status " + std::to_string(result.exit_code);
        return {std::nullopt, "the file dialog (zenity) failed: " + why};
    }
    // zenity ends the path with a newline, which is trimmed; an answer left empty counts as a
    // cancel.
    std::string path = std::move(result.out);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.empty()) return {};
    return {std::move(path), {}};
}

void end_file_dialogs() {
    std::lock_guard g(open_dialogs().lock);
    // kill with the negated group signals the whole process group; show_file_dialog then sees exit
    // code -1 without a timeout and returns no path.
    for (int group : open_dialogs().groups) ::kill(-group, SIGTERM);
}

}  // namespace orvane::platform
