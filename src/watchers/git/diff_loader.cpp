#include "watchers/git/diff_loader.h"

#include <system_error>
#include "platform/thread.h"

#include "watchers/git/git_command.h"
#include "text/unicode.h"

namespace orvane {

namespace {

std::string failed(const platform::ProcessResult& r) {
    return "git failed: " + git_failure_message(r);
}

}  // namespace

std::string file_diff_text(const std::string& folder, const std::string& status, const std::string& path) {
    // Status paths are relative to the repository's top folder, while a tab
    // may stand in a subfolder: the diff runs from the top.
    const GitGuard guard = guard_git_folder(folder);
    if (!guard.ok) return failed(guard.listing);
    auto top = run_git(folder, {"rev-parse", "--show-toplevel"}, guard);
    if (!top.success()) return failed(top);
    std::string top_folder = top.out;
    if (!top_folder.empty() && top_folder.back() == '\n') top_folder.pop_back();

    // Names in the diff's headers stay readable rather than octal-escaped;
    // a tracked path is taken literally, never as a pattern.
    const bool untracked = status == "??";
    std::vector<std::string> args{"-c", "core.quotePath=false"};
    if (untracked)
        args.insert(args.end(), {"diff", "--no-index", "--no-ext-diff", "--no-textconv", "--", "/dev/null", path});
    else
        args.insert(args.end(), {"--literal-pathspecs", "diff", "HEAD", "--no-ext-diff", "--no-textconv", kIgnoreSubmoduleTrees, "--", path});
    auto r = run_git(top_folder, std::move(args), guard);

    // A diff between differing files exits 1 with output; any other exit
    // code, or 1 without output, is git failing.
    bool ok = r.success() || (untracked && r.started && !r.timed_out && r.exit_code == 1 && !r.out.empty());
    if (!ok) return failed(r);
    if (r.out.empty()) return "(no textual diff)";
    return text::utf8_lossy(r.out);
}

void load_file_diff(std::string folder, std::string status, std::string path, DiffText text,
                    platform::Repaint repaint) {
    std::string result = file_diff_text(folder, status, path);
    {
        std::lock_guard g(text->lock);
        text->value = std::move(result);
    }
    repaint.request();
}

void start_file_diff(std::string folder, std::string status, std::string path, DiffText text,
                     platform::Repaint repaint) {
    try {
        platform::start_named_thread("diff-loader", [=] { load_file_diff(folder, status, path, text, repaint); });
    } catch (const std::system_error& e) {
        {
            std::lock_guard g(text->lock);
            text->value = std::string("git failed: ") + e.what();
        }
        repaint.request();
    }
}

}  // namespace orvane
