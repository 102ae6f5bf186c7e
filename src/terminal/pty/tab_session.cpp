/*
 * Starts a tab's shell in a pseudo-console and owns everything that belongs to it.
 * spawn_tab_session opens the console, spawns the shell with the prompt hook and tab environment,
 * and builds the record it shares with the reader thread. It then starts a writer thread fed by
 * the input queue and a reader thread that feeds the terminal engine and screen mailbox.
 * drop_tab_session releases what spawn_tab_session built, and runs from the destructor and from
 * move assignment. The other helpers act on a live tab: ending a stalled synchronized update,
 * taking a screen copy to paint, reading the folder and clearing scrollback.
 */
#include "terminal/pty/tab_session.h"

#include <system_error>

#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/process_tree_kill.h"
#include "platform/system.h"
#include "platform/thread.h"
#include "terminal/pty/prompt_hook.h"
#include "terminal/pty/pty_threads.h"
#include "text/unicode.h"

namespace orvane {

namespace {

// Atomic, so calls from any thread get distinct numbers; the first id uses 1.
std::atomic<std::uint64_t> g_tab_counter{1};

// Starts a detached named thread; false, with the reason, when it cannot.
bool start_tab_thread(const char* name, std::function<void()> body, std::string& error) {
    // A std::system_error from starting the thread becomes the returned error text instead of
    // escaping the spawn.
    try {
        platform::start_named_thread(name, std::move(body));
        return true;
    } catch (const std::system_error& e) {
        error = e.what();
        return false;
    }
}

bool is_existing_directory(const std::string& folder) {
    if (folder.empty()) return false;
    // The error_code overload gives false for a missing or unreadable path rather than throwing.
    std::error_code ec;
    return std::filesystem::is_directory(platform::path_from_utf8(folder), ec);  // follows links
}

}  // namespace

TabSession& TabSession::operator=(TabSession&& o) noexcept {
    // Without this check the drop below would kill the very shell that is about to be kept.
    if (this == &o) return *this;
    // The target's own shell is released first, so assigning over a live tab never leaves its
    // processes running.
    drop_tab_session(*this);
    terminal = std::move(o.terminal);
    processor = std::move(o.processor);
    screen = std::move(o.screen);
    shared = std::move(o.shared);
    tab_id = std::move(o.tab_id);
    // A moved-from std::optional keeps its value, so exchange empties the source's pid and start
    // time; its later drop cannot then kill the process now owned here.
    child_pid = std::exchange(o.child_pid, std::nullopt);
    child_start_time = std::exchange(o.child_start_time, std::nullopt);
    input_tx = std::move(o.input_tx);
    pty_master = std::move(o.pty_master);
    child = std::move(o.child);
    cols = o.cols;
    rows = o.rows;
    activity_seen_at = o.activity_seen_at;
    done_seen_at = o.done_seen_at;
    hook_state_since = o.hook_state_since;
    needs_you_seen = o.needs_you_seen;
    last_activity = o.last_activity;
    status = o.status;
    remove_hook_state = std::move(o.remove_hook_state);
    return *this;
}

TabSession::~TabSession() { drop_tab_session(*this); }

std::string next_tab_id() {
    // Example: in process 4321 the first call returns "4321-1" and the next "4321-2".
    const std::uint64_t n = g_tab_counter.fetch_add(1);
    return std::to_string(platform::current_pid()) + "-" + std::to_string(n);
}

std::string default_start_folder() {
    if (auto home = platform::home_dir()) return text::utf8_lossy(platform::path_to_utf8(*home));
    return platform::path_to_utf8(platform::system_root());
}

std::optional<std::filesystem::path> default_hook_dir() {
    auto folders = platform::resolve_app_folders();
    if (!folders) return std::nullopt;
    return folders->data_local_dir / "shell";
}

void add_tab_environment(platform::PtyCommand& cmd, const std::string& tab_id) {
    // NO_COLOR is removed so that a value inherited from the launching environment does not turn
    // colour off in the tab's programs.
    cmd.env_remove("NO_COLOR");
    cmd.env_set("TERM", "xterm-256color");
    cmd.env_set("COLORTERM", "truecolor");
    cmd.env_set("TERM_PROGRAM", "orvane");
    cmd.env_set("ORVANE_TAB_ID", tab_id);
}

std::string spawn_failure_toast(const std::string& shell, const std::string& error) {
    // An empty shell setting names no program: say which setting it is.
    if (shell.find_first_not_of(" \t") == std::string::npos)
        return "Could not start a shell: the shell setting in config.toml is empty";
    // find_first_not_of returns npos for an empty string as well, so both "" and "  \t" take the
    // branch above.
    return "Could not start " + shell + ": " + error;
}

SpawnResult spawn_tab_session(const SpawnRequest& req) {
    SpawnResult result;
    platform::Repaint repaint = req.repaint;
    // Each early return below leaves result.tab empty and result.error holding the failing layer's
    // text.
    auto pair = platform::open_pty({kSpawnRows, kSpawnCols}, result.error);
    if (!pair) return result;

    platform::PtyCommand cmd(req.shell);
    // An explicit hook_dir wins; otherwise the local data folder's "shell" subfolder, or nothing
    // when the folders cannot be resolved.
    add_prompt_hook(cmd, req.shell, req.hook_dir ? req.hook_dir : default_hook_dir());
    // A folder that is empty or names no directory is not set, so the shell keeps the folder it
    // inherits; the shared record still stores req.folder as given.
    if (is_existing_directory(req.folder)) cmd.set_cwd(req.folder);
    const std::string tab_id = next_tab_id();
    add_tab_environment(cmd, tab_id);

    auto child = pair->slave->spawn(cmd, result.error);
    // The slave end is released right after the spawn attempt, whether or not it succeeded; only
    // the master stays with the tab.
    pair->slave.reset();
    if (!child) return result;
    TabSession tab;
    // From here a failure releases the tab, which kills what was started.
    tab.child_pid = child->pid();
    tab.child_start_time = child->start_time();
    tab.child = std::move(child);
    tab.pty_master = std::move(pair->master);
    tab.tab_id = tab_id;
    auto reader = tab.pty_master->take_reader(result.error);
    if (!reader) return result;
    auto writer = tab.pty_master->take_writer(result.error);
    if (!writer) return result;

    const auto now = SessionClock::now();
    tab.shared = make_shared_cell(TabShared{
        .working_folder = req.folder,
        .last_output = now,
        .last_input = now,
        .burst_start = now,
        .unsent_chars = 0,
        .running = true,
        .started_at = now,
        .bell = false,
    });

    InputQueue queue = make_input_queue();
    // The tab keeps a copy of the sender and the event proxy below gets the other, so both feed
    // the one writer thread.
    tab.input_tx = queue.sender;
    auto receiver = std::make_shared<InputReceiver>(std::move(queue.receiver));
    // std::function needs a copyable callable, so the receiver and the move-only writer are
    // wrapped in shared_ptr before being captured.
    if (!start_tab_thread(
            "pty-writer",
            [rx = std::move(receiver), w = std::shared_ptr<platform::PtyWriter>(std::move(writer))]() mutable {
                pty_writer_thread(*rx, *w);
            },
            result.error))
        return result;

    auto proxy = std::make_unique<TermEventProxy>(std::move(queue.sender), tab.shared);
    tab.terminal = std::make_shared<FairLocked<term::Terminal>>(
        term::Dimensions{.columns = kSpawnCols, .screen_lines = kSpawnRows}, req.scrollback, std::move(proxy));

    tab.processor = std::make_shared<term::Processor>();
    tab.screen = std::make_shared<ScreenMailbox>();
    // The reader thread captures its own references to the terminal, processor, mailbox and shared
    // record, so they outlive the tab's handles for as long as it runs.
    if (!start_tab_thread(
            "pty-reader",
            [r = std::shared_ptr<platform::PtyReader>(std::move(reader)), term = tab.terminal, proc = tab.processor,
             screen = tab.screen, shared = tab.shared,
             repaint] { pty_reader_thread(*r, term, proc, screen, shared, repaint); },
            result.error))
        return result;

    tab.activity_seen_at = tab.done_seen_at = SessionClock::now();
    tab.remove_hook_state = req.remove_hook_state;
    // On success the error text is left empty, whatever the steps above wrote into it.
    result.error.clear();
    result.tab = std::move(tab);
    return result;
}

void drop_tab_session(TabSession& tab) {
    // A moved-from record owns nothing.
    if (!tab.pty_master && !tab.child && !tab.shared) return;
    // Hook state goes first, while tab_id is still set; exceptions from the callback are swallowed
    // because this runs from the destructor.
    if (tab.remove_hook_state && !tab.tab_id.empty()) {
        try {
            tab.remove_hook_state(tab.tab_id);
        } catch (...) {
        }
    }
    // The tree kill, keyed by pid and start time, is preferred; the child handle's own kill is
    // used only when no pid is left, as after kill_tab_processes_now.
    if (tab.child_pid) {
        platform::start_process_tree_kill(*tab.child_pid, tab.child_start_time);
    } else if (tab.child) {
        tab.child->kill();
    }
    tab.terminal.reset();
    tab.processor.reset();
    tab.shared.reset();
    tab.tab_id.clear();
    tab.input_tx.release();
    tab.pty_master.reset();
    tab.child.reset();
    tab.child_pid.reset();
    tab.remove_hook_state = nullptr;
}

std::optional<SessionClock::duration> end_overdue_sync_update(TabSession& tab, SessionClock::time_point now) {
    if (!tab.processor || !tab.terminal) return std::nullopt;
    auto since = tab.processor->holding_since();
    if (!since) return std::nullopt;
    // Example: an update open since 1000 ms and checked at 1100 ms is due in 50 ms and is left
    // alone; at 1150 ms or later it is ended.
    if (now < *since + kSyncUpdateTimeout) return *since + kSyncUpdateTimeout - now;
    auto term = tab.terminal->lock();
    // The update may have closed, and another opened, meanwhile.
    since = tab.processor->holding_since();
    if (since && now < *since + kSyncUpdateTimeout) return *since + kSyncUpdateTimeout - now;
    tab.processor->end_update(*term);
    return std::nullopt;
}

void kill_tab_processes_now(std::vector<TabSession>& tabs) {
    std::vector<platform::TreeRoot> roots;
    // Each pid is taken out of its tab as it is collected, so that tab's later drop falls back to
    // the child handle instead of starting a second tree kill.
    for (auto& tab : tabs)
        if (tab.child_pid) roots.push_back({*std::exchange(tab.child_pid, std::nullopt), tab.child_start_time});
    platform::kill_process_trees(roots);
}

std::string tab_cwd(const TabSession& tab) {
    // The tab must be live: shared is dereferenced without a check.
    std::lock_guard g(tab.shared->lock);
    return tab.shared->value.working_folder;
}

const ScreenCopy& latest_screen(TabSession& tab) {
    if (!tab.screen) tab.screen = std::make_shared<ScreenMailbox>();
    ScreenMailbox& box = *tab.screen;
    // try_with runs the copy only if it gets the engine lock without waiting, and its result says
    // whether it did.
    const bool copied = tab.terminal->try_with([&](const term::Terminal& t) {
        copy_screen(t, box.shown);
        box.withdraw();
    });
    if (copied || box.take(box.shown)) return box.shown;
    // Only a first copy waits for the lock; after that a busy lock means the frame repeats the
    // last copy rather than block.
    if (!box.shown.taken) {
        auto t = tab.terminal->lock();
        copy_screen(*t, box.shown);
        box.withdraw();
        return box.shown;
    }
    box.ask();
    return box.shown;
}

void clear_scrollback(const TabSession& tab) {
    if (!tab.terminal) return;
    auto guard = tab.terminal->lock();
    guard->clear_history();
    guard->scroll_to_bottom();
}

}  // namespace orvane
