#include "watchers/claude/kill_all.h"

#include <algorithm>
#include <thread>

#include "text/unicode.h"

namespace orvane {

namespace {
bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }
}  // namespace

std::vector<std::uint32_t> claude_cli_pids(const std::vector<platform::ProcessEntry>& processes) {
    std::vector<std::uint32_t> out;
    for (const auto& p : processes) {
        if (!p.exe) continue;
        std::string name = text::to_lower_unicode(p.name);
        if (name.rfind("node", 0) == 0) {
            // npm's package: the script lies under @anthropic-ai/claude-code.
            bool cli = std::any_of(p.cmdline.begin(), p.cmdline.end(),
                                   [](const std::string& a) { return contains(text::to_lower_unicode(a), "claude-code"); });
            if (cli) out.push_back(p.pid);
            continue;
        }
        std::string path = text::to_lower_unicode(*p.exe);
        std::replace(path.begin(), path.end(), '\\', '/');
        if (contains(path, "anthropicclaude") || contains(path, "windowsapps") || contains(path, ".app/")) continue;
        if (name == "claude" || name == "claude.exe" || contains(path, "/.local/share/claude/versions/"))
            out.push_back(p.pid);
    }
    return out;
}

void kill_all_claude(KillAllJob job, platform::Repaint repaint, ProcessSource source, TreeKiller kill_tree,
                     KillAllTiming timing) {
    // A process is its id and its start time.
    using Found = std::vector<std::pair<std::uint32_t, std::uint64_t>>;
    auto scan = [&] {
        const std::vector<platform::ProcessEntry> table = source();
        Found out;
        for (auto pid : claude_cli_pids(table))
            for (const auto& p : table)
                if (p.pid == pid) out.emplace_back(pid, p.start_time);
        return out;
    };
    const Found found = scan();
    for (auto [pid, start] : found) kill_tree(pid, start);
    Found left = found;
    auto deadline = std::chrono::steady_clock::now() + timing.wait;
    while (true) {
        const Found now_found = scan();
        // Only the processes found at the start count; a Claude started
        // meanwhile is neither waited for nor reported.
        std::erase_if(left, [&](const auto& p) {
            return std::find(now_found.begin(), now_found.end(), p) == now_found.end();
        });
        if (left.empty() || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(timing.poll);
    }
    {
        std::lock_guard g(job->lock);
        job->value = KillAllReport{found.size(), left.size()};
    }
    repaint.request();
}

ProcessSource system_process_source() {
    auto table = std::make_shared<platform::ProcessTable>();
    return [table] {
        table->refresh();
        return table->processes();
    };
}

}  // namespace orvane
