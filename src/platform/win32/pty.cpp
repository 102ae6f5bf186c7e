#include "platform/pty.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/path_text.h"
#include "platform/system.h"
#include "platform/win32/base_environment.h"
#include "platform/win32/child_start.h"

// The console is a ConPTY: the system's console host draws the program's
// console and speaks to this side through two pipes, input and output.
// The host keeps its output pipe open after the program has exited, so a
// waiter closes the console once the program is gone and its last output
// has had time to arrive. The reader waits on its read and on that close
// together: whatever else may still hold the pipe (a host that lingers,
// under Wine), the output ends once the console is closed and drained.

namespace orvane::platform {

namespace {

// After the program has exited, output still on its way is read for this
// long before the console is closed.
constexpr DWORD kDrainMs = 200;

void close_handle(HANDLE& h) {
    if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    h = nullptr;
}

COORD coord(PtySize size) { return COORD{static_cast<SHORT>(size.cols), static_cast<SHORT>(size.rows)}; }

}  // namespace

struct ChildState {
    HANDLE process = nullptr;
    std::uint32_t pid = 0;
    std::optional<std::uint64_t> start_time;
    ~ChildState() { close_handle(process); }

    bool ended() const { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }
};

struct PtySlaveEnd {
    // The console host's ends of the two pipes; it holds copies of its own.
    HANDLE input_read = nullptr;
    HANDLE output_write = nullptr;
    ~PtySlaveEnd() {
        close_handle(input_read);
        close_handle(output_write);
    }
};

struct PtyState {
    std::mutex lock;
    HPCON console = nullptr;  // null once closed
    HANDLE input_write = nullptr;
    HANDLE output_read = nullptr;  // opened for overlapped reads
    HANDLE closed = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);  // set once the console is closed
    PtySize size;

    // Closing ends the host, which breaks the output pipe for the reader.
    // Closing waits for the host, which may wait for its output to be read:
    // it never runs on a thread that must not block.
    void close_console() {
        HPCON c;
        {
            std::lock_guard g(lock);
            c = console;
            console = nullptr;
        }
        if (c) ::ClosePseudoConsole(c);
        ::SetEvent(closed);
    }

    ~PtyState() {
        close_console();
        close_handle(input_write);
        close_handle(output_read);
        close_handle(closed);
    }
};

namespace {

// The output pipe: this side's end reads with overlapped calls, the host's
// end is an ordinary handle. Named only for the moment it takes to open both
// ends; the first-instance flag refuses a name someone else made.
bool make_output_pipe(HANDLE& read_end, HANDLE& write_end) {
    static std::atomic<unsigned> counter{0};
    const std::wstring name = L"\\\\.\\pipe\\orvane-console-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(counter++) + L"-" + std::to_wstring(::GetTickCount64());
    read_end = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                  PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                  65536, 0, nullptr);
    if (read_end == INVALID_HANDLE_VALUE) {
        read_end = nullptr;
        return false;
    }
    write_end = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (write_end == INVALID_HANDLE_VALUE) {
        write_end = nullptr;
        return false;
    }
    return true;
}

}  // namespace

std::optional<PtyPair> open_pty(PtySize size, std::string& error) {
    auto state = std::make_shared<PtyState>();
    auto end = std::make_unique<PtySlaveEnd>();
    if (!state->closed || !::CreatePipe(&end->input_read, &state->input_write, nullptr, 0) ||
        !make_output_pipe(state->output_read, end->output_write)) {
        error = system_error_text(::GetLastError());
        return std::nullopt;
    }
    HRESULT hr = ::CreatePseudoConsole(coord(size), end->input_read, end->output_write, 0, &state->console);
    if (FAILED(hr)) {
        state->console = nullptr;
        error = system_error_text(static_cast<DWORD>(hr));
        return std::nullopt;
    }
    state->size = size;
    PtyPair pair;
    pair.master = std::make_unique<PtyMaster>(state);
    pair.slave = std::make_unique<PtySlave>(std::move(end), state);
    return pair;
}

PtySlave::PtySlave(std::unique_ptr<PtySlaveEnd> end, std::shared_ptr<PtyState> s)
    : end_(std::move(end)), s_(std::move(s)) {}

PtySlave::~PtySlave() = default;

std::unique_ptr<PtyChild> PtySlave::spawn(const PtyCommand& cmd, std::string& error) {
    if (cmd.program.empty()) {
        error = "no program given";
        return nullptr;
    }
    HPCON console;
    {
        std::lock_guard g(s_->lock);
        console = s_->console;
    }
    if (!end_ || !console) {
        error = "the console's slave side is gone";
        return nullptr;
    }
    ChildStart start;
    start.argv = {cmd.program};
    start.argv.insert(start.argv.end(), cmd.args.begin(), cmd.args.end());
    start.env = base_environment();
    start.env.insert(start.env.end(), cmd.env.begin(), cmd.env.end());
    if (cmd.cwd) start.cwd = *cmd.cwd;
    else if (auto home = home_dir()) start.cwd = path_to_utf8(*home);
    start.pseudo_console = console;
    auto started = start_child(start, error);
    if (!started) return nullptr;
    ::CloseHandle(started->thread);
    auto child = std::make_shared<ChildState>();
    child->process = started->process;
    child->pid = started->pid;
    child->start_time = creation_time(started->process);

    // The waiter holds its own handle, so it outlives the child record.
    HANDLE wait_on = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), child->process, ::GetCurrentProcess(), &wait_on, SYNCHRONIZE, FALSE, 0);
    std::weak_ptr<PtyState> console_state = s_;
    try {
        std::thread([wait_on, console_state] {
            if (wait_on) {
                ::WaitForSingleObject(wait_on, INFINITE);
                ::CloseHandle(wait_on);
            }
            ::Sleep(kDrainMs);
            if (auto s = console_state.lock()) s->close_console();
        }).detach();
    } catch (...) {
        if (wait_on) ::CloseHandle(wait_on);
    }
    return std::make_unique<PtyChild>(child);
}

PtyChild::~PtyChild() = default;

std::optional<std::uint32_t> PtyChild::pid() const {
    if (!s_ || s_->pid == 0) return std::nullopt;
    return s_->pid;
}

std::optional<std::uint64_t> PtyChild::start_time() const { return s_ ? s_->start_time : std::nullopt; }

std::optional<int> PtyChild::exit_status() {
    if (!s_ || !s_->ended()) return std::nullopt;
    DWORD code = 0;
    if (!::GetExitCodeProcess(s_->process, &code)) return std::nullopt;
    // The 32 bits read as signed, as cmd.exe's %ERRORLEVEL% shows them.
    return static_cast<std::int32_t>(code);
}

bool PtyChild::kill() {
    if (!s_ || s_->ended()) return false;
    // Through the handle held since the start, so a reused id is never hit.
    return ::TerminateProcess(s_->process, 1) != 0;
}

PtyMaster::~PtyMaster() {
    // The host may wait for its last output to be read: the console is
    // closed off this thread, and the reader then sees the end.
    if (!s_) return;
    std::shared_ptr<PtyState> s = s_;
    try {
        std::thread([s] { s->close_console(); }).detach();
    } catch (...) {
        s->close_console();
    }
}

bool PtyMaster::resize(PtySize size) {
    std::lock_guard g(s_->lock);
    if (!s_->console || FAILED(::ResizePseudoConsole(s_->console, coord(size)))) return false;
    s_->size = size;
    return true;
}

std::optional<PtySize> PtyMaster::size() const {
    std::lock_guard g(s_->lock);
    if (!s_->console) return std::nullopt;
    return s_->size;
}

PtyReader::~PtyReader() = default;

long PtyReader::read(char* buf, std::size_t len) {
    if (ended_) return 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(len, 1u << 30));
    OVERLAPPED ov{};
    ov.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ov.hEvent) {
        ended_ = true;
        return -1;
    }
    long result = -1;
    for (;;) {
        DWORD got = 0;
        // Once the console is closed, only what is already in the pipe is
        // read: drain_until_ marks that the close has been seen.
        if (drain_until_) {
            DWORD available = 0;
            if (!::PeekNamedPipe(s_->output_read, nullptr, 0, nullptr, &available, nullptr) || available == 0) {
                result = 0;
                break;
            }
        }
        if (::ReadFile(s_->output_read, buf, want, &got, &ov) ||
            (::GetLastError() == ERROR_IO_PENDING && [&] {
                HANDLE waits[2] = {ov.hEvent, s_->closed};
                const DWORD w = ::WaitForMultipleObjects(drain_until_ ? 1 : 2, waits, FALSE, INFINITE);
                if (w != WAIT_OBJECT_0) {
                    drain_until_ = std::chrono::steady_clock::now();
                    ::CancelIoEx(s_->output_read, &ov);
                }
                return ::GetOverlappedResult(s_->output_read, &ov, &got, TRUE) != 0;
            }())) {
            if (got > 0) {
                result = static_cast<long>(got);
                break;
            }
            continue;  // an empty write
        }
        const DWORD err = ::GetLastError();
        if (err == ERROR_OPERATION_ABORTED) continue;  // the close was seen: drain
        // A broken pipe is the console host gone: the end of the output.
        result = err == ERROR_BROKEN_PIPE || err == ERROR_PIPE_NOT_CONNECTED ? 0 : -1;
        break;
    }
    ::CloseHandle(ov.hEvent);
    if (result <= 0) ended_ = true;
    return result;
}

bool PtyWriter::write_all(const char* data, std::size_t len) {
    while (len > 0) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(len, 1u << 20));
        if (!::WriteFile(s_->input_write, data, chunk, &wrote, nullptr)) return false;
        data += wrote;
        len -= wrote;
    }
    return true;
}

}  // namespace orvane::platform
