/*
 * Starts child processes. run_process starts a suspended child wired to pipes, places it in a job,
 * resumes it, and has detached threads fill a shared Collected record while it waits for exit and
 * for both pipes to close, under an optional time-out and output limit; spawn_detached starts a
 * child on the null device and lets it go.
 */
#include "platform/process.h"

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/win32/child_start.h"

namespace orvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Clearing the handle lets close_all run after single ends were already closed without closing
// them twice.
void close_handle(HANDLE& h) {
    if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    h = nullptr;
}

HANDLE open_null_device(bool write) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE h = ::CreateFileW(L"NUL", write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// A pipe whose `child_end` (0 read, 1 write) alone is inheritable.
bool make_pipe(HANDLE (&ends)[2], int child_end) {
    // Both ends start inheritable and the other end loses the flag: with make_pipe(out, 1) the
    // child gets write end 1, while read end 0 stays here.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!::CreatePipe(&ends[0], &ends[1], &sa, 0)) return false;
    ::SetHandleInformation(ends[1 - child_end], HANDLE_FLAG_INHERIT, 0);
    return true;
}

// What the reader threads collect. They may outlive run_process when a
// process that escaped the kill still holds a pipe: they own their share.
struct Collected {
    std::mutex lock;
    std::condition_variable done;
    // The number of reader threads still running; each lowers it once when done, and waiters wait
    // for zero.
    int open = 2;
    std::string out, err;
    std::optional<std::size_t> limit;
    bool over_limit = false;
};

void read_until_end(HANDLE h, std::shared_ptr<Collected> c, bool is_err) {
    char buf[65536];
    DWORD got = 0;
    // Ends on a failed read, which is how a pipe whose writers have all closed reports its end.
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) {
        std::lock_guard g(c->lock);
        (is_err ? c->err : c->out).append(buf, got);
        // Both streams share the limit: with a limit of 100, 60 bytes of output and 50 of errors
        // exceed it.
        if (c->limit && c->out.size() + c->err.size() > *c->limit) {
            // Closing the pipe stops the child's writes; run_process ends it.
            c->over_limit = true;
            c->out.clear();
            c->err.clear();
            break;
        }
    }
    ::CloseHandle(h);
    std::lock_guard g(c->lock);
    --c->open;
    c->done.notify_all();
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& opts) {
    ProcessResult r;
    HANDLE out[2] = {}, err[2] = {}, in[2] = {};
    auto close_all = [&] {
        for (HANDLE* p : {out, err, in})
            for (int i = 0; i < 2; ++i) close_handle(p[i]);
    };
    if (!make_pipe(out, 1) || !make_pipe(err, 1)) {
        r.error = system_error_text(::GetLastError());
        close_all();
        return r;
    }
    if (opts.stdin_data) {
        if (!make_pipe(in, 0)) {
            r.error = system_error_text(::GetLastError());
            close_all();
            return r;
        }
    } else {
        // Without input data the child reads the null device and meets end of input at once.
        in[0] = open_null_device(false);
    }
    ChildStart start{argv, opts.cwd, opts.env, in[0], out[1], err[1]};
    // Suspended until it is in the job, so nothing it starts escapes the
    // time-out's kill.
    start.flags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
    auto child = start_child(start, r.error);
    // These ends belong to the child now; while this process also held the write ends, the readers
    // would never see end of file.
    close_handle(in[0]);
    close_handle(out[1]);
    close_handle(err[1]);
    if (!child) {
        close_all();
        return r;
    }
    r.started = true;
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job) ::AssignProcessToJobObject(job, child->process);
    ::ResumeThread(child->thread);
    ::CloseHandle(child->thread);
    if (opts.started) opts.started(static_cast<int>(::GetProcessId(child->process)));

    auto collected = std::make_shared<Collected>();
    collected->limit = opts.output_limit;
    try {
        // Each thread closes its own handle, so it is cleared here and close_all leaves it alone.
        std::thread(read_until_end, out[0], collected, false).detach();
        out[0] = nullptr;
        std::thread(read_until_end, err[0], collected, true).detach();
        err[0] = nullptr;
        if (in[1]) {
            // Writes at most 1 MiB a call, as WriteFile counts in a DWORD; closing the handle when
            // done gives the child end of input.
            std::thread([h = in[1], data = *opts.stdin_data] {
                std::size_t at = 0;
                DWORD wrote = 0;
                while (at < data.size() &&
                       ::WriteFile(h, data.data() + at, static_cast<DWORD>(std::min<std::size_t>(data.size() - at, 1 << 20)),
                                   &wrote, nullptr))
                    at += wrote;
                ::CloseHandle(h);
            }).detach();
            in[1] = nullptr;
        }
    } catch (...) {
        // Without its readers the child would block on a full pipe: end it.
        if (job) ::TerminateJobObject(job, 1);
        ::TerminateProcess(child->process, 1);
        close_all();
        {
            std::unique_lock g(collected->lock);
            // Waits at most two seconds for the readers; they may run on past this, holding their
            // share of Collected.
            collected->done.wait_for(g, std::chrono::seconds(2), [&] { return collected->open == 0; });
        }
        r.timed_out = true;
        ::CloseHandle(child->process);
        if (job) ::CloseHandle(job);
        return r;
    }

    std::optional<Clock::time_point> deadline;
    if (opts.timeout) deadline = Clock::now() + *opts.timeout;
    DWORD wait_ms = INFINITE;
    // The exit wait takes the whole time-out; the readers then get only what remains before the
    // same deadline.
    if (deadline) wait_ms = static_cast<DWORD>(std::max<long long>(0, opts.timeout->count()));
    if (::WaitForSingleObject(child->process, wait_ms) == WAIT_TIMEOUT) r.timed_out = true;
    {
        std::unique_lock g(collected->lock);
        // A child can exit before its output is read, or leave a process it started holding a
        // pipe, so the readers are awaited too.
        if (!deadline) collected->done.wait(g, [&] { return collected->open == 0; });
        else if (!r.timed_out && !collected->done.wait_until(g, *deadline, [&] { return collected->open == 0; }))
            r.timed_out = true;
    }
    if (r.timed_out) {
        // The job also holds any process the child started, since the child ran suspended until it
        // was placed in it.
        if (job) ::TerminateJobObject(job, 1);
        ::TerminateProcess(child->process, 1);
        ::WaitForSingleObject(child->process, 2000);
        std::unique_lock g(collected->lock);
        collected->done.wait_for(g, std::chrono::seconds(2), [&] { return collected->open == 0; });
    } else {
        DWORD code = 0;
        if (::GetExitCodeProcess(child->process, &code)) r.exit_code = static_cast<int>(code);
    }
    {
        std::lock_guard g(collected->lock);
        r.out = collected->out;
        r.err = collected->err;
        r.over_limit = collected->over_limit;
    }
    ::CloseHandle(child->process);
    if (job) ::CloseHandle(job);
    return r;
}

SpawnResult spawn_detached(const std::vector<std::string>& argv, const ProcessOptions& opts) {
    SpawnResult res;
    // Input and both outputs are the null device, so the child never waits on a pipe that nobody
    // reads.
    HANDLE in = open_null_device(false), out = open_null_device(true);
    ChildStart start{argv, opts.cwd, opts.env, in, out, out};
    start.flags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
    auto child = start_child(start, res.error);
    close_handle(in);
    close_handle(out);
    if (!child) return res;
    // Nothing waits: the system keeps no status for a process whose
    // handles are all closed.
    ::CloseHandle(child->thread);
    ::CloseHandle(child->process);
    res.pid = child->pid;
    return res;
}

}  // namespace orvane::platform
