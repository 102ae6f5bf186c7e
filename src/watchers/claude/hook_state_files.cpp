#include "watchers/claude/hook_state_files.h"

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "platform/file_read.h"
#include "platform/folder_scan.h"
#include "platform/folder_watch.h"
#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/thread.h"
#include "text/unicode.h"

namespace orvane {

namespace {
constexpr FileTime kUnitsPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
constexpr FileTime kOneDay = 86'400 * kUnitsPerSecond;
// A state word with a line break fits many times over; a longer file holds
// no word and is not read further.
constexpr std::size_t kMaxStateBytes = 64;
}  // namespace

FileTime file_time_from_timespec(std::int64_t seconds, std::int64_t nanoseconds) {
    std::int64_t s = seconds + kSecondsFrom1601To1970;
    if (s < 0) return 0;
    return static_cast<FileTime>(s) * kUnitsPerSecond + static_cast<FileTime>(nanoseconds / 100);
}

namespace {

FileTime file_time_from_ns(std::int64_t ns_since_1970) {
    // Floor division, so a time before 1970 keeps its sub-second part positive.
    std::int64_t seconds = ns_since_1970 / 1'000'000'000;
    std::int64_t rest = ns_since_1970 % 1'000'000'000;
    if (rest < 0) {
        seconds -= 1;
        rest += 1'000'000'000;
    }
    return file_time_from_timespec(seconds, rest);
}

}  // namespace

FileTime file_time_now() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return file_time_from_ns(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

bool hook_state_is_stale(std::uint32_t low, std::uint32_t high, FileTime now) {
    FileTime file = (static_cast<FileTime>(high) << 32) | low;
    if (file > now) return false;
    return now - file > kOneDay;
}

std::optional<std::filesystem::path> hook_state_folder() {
    auto folders = platform::resolve_app_folders();
    if (!folders) return std::nullopt;
    return folders->data_local_dir / "claude";
}

namespace {

// "{pid}-{counter}": the only names the hook command writes, so the only
// ones ever deleted here, whatever else the folder holds.
bool is_tab_id_name(std::string_view name) {
    const auto dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size() || name.size() > 41) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (i != dash && (name[i] < '0' || name[i] > '9')) return false;
    return true;
}

}  // namespace

void remove_hook_state_file_in(const std::filesystem::path& folder, const std::string& tab_id) {
    if (is_tab_id_name(tab_id)) platform::remove_folder_entry(folder, tab_id);
}

void remove_hook_state_file(const std::string& tab_id) {
    if (auto folder = hook_state_folder()) remove_hook_state_file_in(*folder, tab_id);
}

namespace {

// A state file is read like every other file: never following a link, never
// blocking on a pipe or device placed there, and only while it is short.
std::optional<std::string> read_state_bytes(const std::filesystem::path& file) {
    platform::FileRead read = platform::read_regular_file(file, {kMaxStateBytes, false});
    return std::move(read.bytes);
}

}  // namespace

ClaudeStates read_hook_states(const std::filesystem::path& folder, FileTime now, std::optional<FileTime>* oldest) {
    ClaudeStates states;
    if (oldest) oldest->reset();
    platform::scan_folder(folder, [&](const platform::FolderEntry& e) {
        const FileTime written = file_time_from_ns(e.mtime_ns);
        if (hook_state_is_stale(static_cast<std::uint32_t>(written), static_cast<std::uint32_t>(written >> 32), now))
            return is_tab_id_name(e.name) ? platform::EntryVerdict::Remove : platform::EntryVerdict::Keep;
        if (oldest && (!*oldest || written < **oldest)) *oldest = written;
        // A dot name is the hook command's file on its way in, not a tab's.
        if (e.kind != platform::EntryKind::File || e.name.front() == '.') return platform::EntryVerdict::Keep;
        auto text = read_state_bytes(folder / platform::path_from_utf8(e.name));
        if (!text) return platform::EntryVerdict::Keep;
        auto state = parse_hook_state(*text);
        if (state > 2) return platform::EntryVerdict::Keep;
        // Tab ids are ASCII; any other name still gives a valid text key.
        states.emplace(text::utf8_lossy(e.name), HookState{state, written});
        return platform::EntryVerdict::Keep;
    });
    return states;
}

bool claude_watcher_pass(const std::filesystem::path& folder, const Shared<ClaudeStates>& claude_states,
                         const platform::Repaint& repaint, FileTime now, std::optional<FileTime>* oldest) {
    ClaudeStates next = read_hook_states(folder, now, oldest);
    std::lock_guard g(claude_states->lock);
    if (claude_states->value == next) return false;
    claude_states->value = std::move(next);
    // The repaint request never waits for a lock, so it may be made here.
    repaint.request();
    return true;
}

std::filesystem::path hook_state_watch_folder(const std::filesystem::path& folder) {
    std::filesystem::path dir = folder;
    std::error_code ec;
    while (!std::filesystem::is_directory(dir, ec) && dir.has_relative_path()) dir = dir.parent_path();
    return dir;
}

namespace {

// How long an unchanged folder waits before it is read anyway: until its
// oldest file turns stale, and no longer than this, so that a clock set
// forward (or a sleep of the machine) still ages files out.
constexpr std::chrono::minutes kLongestWait{10};
// How often a folder that cannot be watched is read.
constexpr std::chrono::milliseconds kPollFloor{250};
// How long a pass waits after the first change of a burst for the rest.
constexpr std::chrono::milliseconds kCoalesce{5};

std::chrono::milliseconds until_stale(std::optional<FileTime> oldest, FileTime now) {
    if (!oldest) return kLongestWait;
    const FileTime stale_at = *oldest + kOneDay + 1;
    if (stale_at <= now) return std::chrono::milliseconds(0);
    // 10,000 units of 100 ns in a millisecond; rounded up, so the pass comes after the moment.
    const FileTime ms = (stale_at - now + 9'999) / 10'000;
    return std::min<std::chrono::milliseconds>(std::chrono::milliseconds(ms), kLongestWait);
}

}  // namespace

void watch_hook_states(const std::filesystem::path& folder, const Shared<ClaudeStates>& claude_states,
                       const platform::Repaint& repaint, const std::atomic<bool>& stop) {
    platform::FolderWatch watch;
    while (!stop) {
        // The watch is set before the pass, so a change after the pass
        // reading the folder ends the wait below.
        const auto update = watch.watch({{hook_state_watch_folder(folder)}});
        std::optional<FileTime> oldest;
        const FileTime now = file_time_now();
        claude_watcher_pass(folder, claude_states, repaint, now, &oldest);
        // Not watched: read again after the polling floor.
        if (!update.refused.empty()) {
            std::this_thread::sleep_for(kPollFloor);
            continue;
        }
        // Newly watched: read again at once, since the folder to watch may
        // have moved down meanwhile (the hook command makes the folders one
        // by one).
        if (update.added) continue;
        // The changes of one burst (a hook's temporary file and its rename,
        // several hooks at once) land in one pass.
        if (watch.wait(until_stale(oldest, now))) std::this_thread::sleep_for(kCoalesce);
    }
}

void run_claude_watcher(Shared<ClaudeStates> claude_states, platform::Repaint repaint) {
    auto folder = hook_state_folder();
    if (!folder) return;
    const std::atomic<bool> never{false};
    watch_hook_states(*folder, claude_states, repaint, never);
}

void start_claude_watcher(Shared<ClaudeStates> claude_states, platform::Repaint repaint) {
    try {
        platform::start_named_thread("claude-watcher", [=] { run_claude_watcher(claude_states, repaint); });
    } catch (const std::system_error&) {
        throw std::runtime_error("spawn claude watcher");
    }
}

}  // namespace orvane
