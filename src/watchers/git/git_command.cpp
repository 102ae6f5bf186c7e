#include "watchers/git/git_command.h"

namespace orvane {

std::vector<std::string> git_argv(const std::string& folder, std::vector<std::string> args) {
    std::vector<std::string> argv{"git", "--no-optional-locks", "-c", "core.fsmonitor=false", "-C", folder};
    argv.insert(argv.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    return argv;
}

platform::ProcessResult run_git(const std::string& folder, std::vector<std::string> args) {
    platform::ProcessOptions opts;
    opts.timeout = git_timeout;
    return platform::run_process(git_argv(folder, std::move(args)), opts);
}

std::string git_failure_message(const platform::ProcessResult& r) {
    if (!r.started) return r.error;
    if (r.timed_out) return "no answer within " + std::to_string(git_timeout.count()) + " s";
    const char* ws = " \t\r\n";
    auto b = r.err.find_first_not_of(ws);
    if (b != std::string::npos) return r.err.substr(b, r.err.find_last_not_of(ws) - b + 1);
    return "exit code " + std::to_string(r.exit_code);
}

}  // namespace orvane
