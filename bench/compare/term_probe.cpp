// Measures a terminal emulator from both sides, for the comparison benchmark.
//
// Inside the terminal (what the terminal runs):
//   term_probe echo                 a magenta prompt, then one magenta cell per key
//   term_probe echo-or-flood DIR    the echo in one tab or window, a flood in the others
//   term_probe run DIR WHAT [ARG]   waits for the grid size in $PROBE_SIZE, then
//                                   runs WHAT (cat FILE, seq N, fill LINES) and
//                                   leaves start.PID / end.PID in DIR; the size
//                                   is reported again whenever it changes
//   term_probe hook-wait PROGRAM    tells Orvane through `PROGRAM hook waiting`
//                                   that Claude waits in this tab, then the echo
//                                   (run under a name that starts with "claude",
//                                   so that the tab counts as running Claude)
//
// Outside, on the X display the terminal opens on:
//   term_probe session [options] -- PROGRAM ARGS...
// starts the program, finds its window and prints one JSON object with what
// the options asked for: start to visible prompt and key press to glyph
// (watched through XDamage: the time a change reached the server), the
// program's CPU while it runs WHAT and while it idles, and its memory.
// Magenta (255, 0, 255, within a tolerance for translucent windows) is what
// every inside command prints, so no terminal-specific layout is needed.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void write_all(int fd, const std::string& s) {
    std::size_t off = 0;
    while (off < s.size()) {
        ssize_t n = ::write(fd, s.data() + off, s.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        off += std::size_t(n);
    }
}

void write_file(const fs::path& p, const std::string& text) {
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream f(tmp);
        f << text;
    }
    fs::rename(tmp, p);
}

const char* kMagenta = "\x1b[48;2;255;0;255m";

// ---- inside

int inside_echo() {
    write_all(1, std::string(kMagenta) + "    \x1b[0m ");
    termios saved{}, raw{};
    bool tty = tcgetattr(0, &saved) == 0;
    if (tty) {
        raw = saved;
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    char buf[64];
    while (true) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        std::string out;
        bool quit = false;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == 'q') quit = true;
            out += std::string(kMagenta) + " \x1b[0m";
        }
        write_all(1, out);
        if (quit) break;
    }
    if (tty) tcsetattr(0, TCSANOW, &saved);
    return 0;
}

// In one tab or window the echo above; in every other one a flood of
// plain text until the terminal goes away. Orvane's first tab (its id ends
// in -1) echoes; elsewhere the first to take DIR/echo.lock does.
int inside_echo_or_flood(int argc, char** argv) {
    if (argc < 3) return 2;
    const fs::path dir = argv[2];
    bool echo;
    if (const char* tab = std::getenv("ORVANE_TAB_ID")) {
        echo = std::string(tab).ends_with("-1");
    } else {
        int fd = ::open((dir / "echo.lock").c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
        echo = fd >= 0;
        if (fd >= 0) ::close(fd);
    }
    if (echo) return inside_echo();
    write_file(dir / ("flood." + std::to_string(getpid())), "");
    std::string block;
    for (long n = 0; block.size() < 65536; ++n) block += "flood line " + std::to_string(n) + std::string(150, '.') + "\n";
    for (long round = 0;; ++round) {
        block[0] = char('a' + round % 26);  // every block differs a little
        std::size_t off = 0;
        while (off < block.size()) {
            ssize_t n = ::write(1, block.data() + off, block.size() - off);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return 0;
            off += std::size_t(n);
        }
    }
}

std::pair<int, int> tty_size() {
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) != 0) return {0, 0};
    return {ws.ws_col, ws.ws_row};
}

// Lines of words as long as the grid is wide, the same every run.
void fill_lines(long lines, int cols) {
    std::uint64_t s = 88172645463325252ull;
    std::string out;
    for (long l = 0; l < lines; ++l) {
        std::size_t start = out.size();
        while (out.size() - start < std::size_t(cols)) {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            out += char('a' + s % 26);
            if (s % 7 == 0) out += ' ';
        }
        out.resize(start + std::size_t(cols));
        out += "\r\n";
        if (out.size() > (1 << 16)) {
            write_all(1, out);
            out.clear();
        }
    }
    write_all(1, out);
}

int inside_run(int argc, char** argv) {
    if (argc < 4) return 2;
    fs::path dir = argv[2];
    std::string what = argv[3];
    std::string arg = argc > 4 ? argv[4] : "";
    int want_cols = 0, want_rows = 0;
    if (const char* s = std::getenv("PROBE_SIZE")) std::sscanf(s, "%dx%d", &want_cols, &want_rows);
    std::string pid = std::to_string(getpid());
    // Report the size until it is the one asked for (the outside resizes
    // windows that cannot be told a grid size).
    auto [c, r] = tty_size();
    write_file(dir / ("size." + pid), std::to_string(c) + " " + std::to_string(r));
    std::int64_t give_up = now_ns() + 30'000'000'000;
    while (want_cols > 0 && (c != want_cols || r != want_rows) && now_ns() < give_up) {
        std::this_thread::sleep_for(20ms);
        auto [c2, r2] = tty_size();
        if (c2 != c || r2 != r) write_file(dir / ("size." + pid), std::to_string(c2) + " " + std::to_string(r2));
        c = c2;
        r = r2;
    }
    std::this_thread::sleep_for(300ms);  // let the terminal settle after its last resize
    write_file(dir / ("start." + pid), std::to_string(now_ns()) + " " + std::to_string(c) + " " +
                                           std::to_string(r));
    if (what == "fill") {
        fill_lines(std::atol(arg.c_str()), c);
    } else {
        pid_t child = fork();
        if (child == 0) {
            if (what == "cat") execl("/bin/cat", "cat", arg.c_str(), (char*)nullptr);
            else execl("/usr/bin/seq", "seq", "1", arg.c_str(), (char*)nullptr);
            _exit(127);
        }
        int st = 0;
        while (waitpid(child, &st, 0) < 0 && errno == EINTR) {
        }
    }
    write_file(dir / ("end." + pid), std::to_string(now_ns()));
    // The outside may resize the window again (resize steps, fitting).
    while (true) {
        std::this_thread::sleep_for(20ms);
        auto [c2, r2] = tty_size();
        if (c2 != c || r2 != r) write_file(dir / ("size." + pid), std::to_string(c2) + " " + std::to_string(r2));
        c = c2;
        r = r2;
    }
}

int inside_hook_wait(int argc, char** argv) {
    if (argc < 3) return 2;
    pid_t child = fork();
    if (child == 0) {
        execl(argv[2], argv[2], "hook", "waiting", (char*)nullptr);
        _exit(127);
    }
    int st = 0;
    while (waitpid(child, &st, 0) < 0 && errno == EINTR) {
    }
    return inside_echo();
}

// ---- outside

struct ProcTimes {
    double own = 0, children = 0;  // seconds
};

ProcTimes proc_times(pid_t pid) {
    ProcTimes t;
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), {});
    auto close = s.rfind(')');
    if (close == std::string::npos) return t;
    std::istringstream in(s.substr(close + 2));
    std::vector<std::string> fields;
    std::string x;
    while (in >> x) fields.push_back(x);
    // After the name: state is field 3; utime 14, stime 15, cutime 16, cstime 17.
    if (fields.size() < 15) return t;
    double hz = double(sysconf(_SC_CLK_TCK));
    t.own = (std::stod(fields[11]) + std::stod(fields[12])) / hz;
    t.children = (std::stod(fields[13]) + std::stod(fields[14])) / hz;
    return t;
}

long rss_kb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct Options {
    bool prompt = false;
    int keys = 0;
    double idle = 0;
    double settle = 0;    // seconds left to start-up before the idle time is taken
    std::string run_dir;  // wait for start/end files of the inside `run`
    int run_count = 1;    // how many inside runs must end (tabs or windows)
    int instances = 1;    // program copies started (each its own window)
    int cycle_tabs = 0;   // press Ctrl+Tab this often, once per finished run
    int fit_cols = 0, fit_rows = 0;  // resize the window until the grid is this
    bool others_first = false;  // start the other instances before the keys
    std::string flood_dir;      // wait for a flood to start there before the keys
    int resize_steps = 0;       // after the run: timed steps from the fitted grid to resize_cols x resize_rows
    int resize_cols = 0, resize_rows = 0;
    double timeout = 600;
    std::vector<std::string> argv;
};

bool is_magenta(std::uint32_t px) {
    unsigned r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    return r > 150 && b > 150 && g < 70 && r + 40 > b && b + 40 > r;
}

// Reads of a window that is being resized can fail; the next damage reads again.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Damage events are read and stamped by a thread of their own on a second
// connection, so the time of a change is when the server reported it, not
// when the main thread got through reading the pixels of the one before.
class DamageFeed {
public:
    struct Change {
        std::int64_t at;
        int x0, y0, x1, y1;
    };

    DamageFeed(Window w) : d_(XOpenDisplay(nullptr)) {
        if (!d_) throw std::runtime_error("no second display connection");
        int ev, err;
        if (!XDamageQueryExtension(d_, &ev, &err)) throw std::runtime_error("no XDamage");
        event_ = ev + XDamageNotify;
        damage_ = XDamageCreate(d_, w, XDamageReportRawRectangles);
        XSync(d_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~DamageFeed() {
        stop_ = true;
        thread_.join();
        XDamageDestroy(d_, damage_);
        XCloseDisplay(d_);
    }

    // Every change reported since the last call, waiting until `end` for one.
    std::vector<Change> take(std::int64_t end) {
        std::unique_lock g(m_);
        while (queue_.empty()) {
            std::int64_t left = end - now_ns();
            if (left <= 0) return {};
            cv_.wait_for(g, std::chrono::nanoseconds(std::min<std::int64_t>(left, 20'000'000)));
        }
        std::vector<Change> out;
        out.swap(queue_);
        return out;
    }

private:
    void run() {
        while (!stop_) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type != event_) continue;
                auto* de = reinterpret_cast<XDamageNotifyEvent*>(&e);
                Change c{now_ns(), de->area.x, de->area.y, de->area.x + de->area.width, de->area.y + de->area.height};
                std::lock_guard g(m_);
                queue_.push_back(c);
                cv_.notify_all();
            }
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, 20);
        }
    }

    Display* d_;
    int event_ = 0;
    Damage damage_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Change> queue_;
    std::thread thread_;
};

class Watcher {
public:
    explicit Watcher(Display* d) : d_(d) {
        root_ = DefaultRootWindow(d_);
        XSelectInput(d_, root_, SubstructureNotifyMask);
        XSync(d_, False);
    }

    // The first top-level window mapped after the call, big enough to be
    // a terminal.
    Window wait_for_window(double timeout_s) {
        std::int64_t end = now_ns() + std::int64_t(timeout_s * 1e9);
        while (now_ns() < end) {
            while (XPending(d_)) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == MapNotify && e.xmap.event == root_) {
                    XWindowAttributes a;
                    if (XGetWindowAttributes(d_, e.xmap.window, &a) && a.width >= 100 && a.height >= 100) {
                        mapped_at_ = now_ns();
                        watch(e.xmap.window, a.width, a.height);
                        return e.xmap.window;
                    }
                }
            }
            pollfd p{ConnectionNumber(d_), POLLIN, 0};
            poll(&p, 1, 5);
        }
        return 0;
    }

    // Waits for damage until the window holds at least `count` magenta
    // pixels; returns the time the server reported the last change read
    // before the pixels that showed it, or -1.
    std::int64_t wait_magenta(long count, double timeout_s) {
        std::int64_t end = now_ns() + std::int64_t(timeout_s * 1e9);
        while (magenta_ < count) {
            std::int64_t t = next_damage(end);
            if (t < 0) return -1;
            if (magenta_ >= count) return t;
        }
        return now_ns();
    }

    // Reads every change until the window has been quiet for `quiet_ms`,
    // or for `most_ms` at most: a program that animates something (a badge
    // that pulses, a dot for fresh output) is never quiet for long.
    void drain(int quiet_ms, int most_ms = 2000) { settle(quiet_ms, most_ms); }

    // As drain; returns the report time of the last change read, or -1
    // when nothing changed.
    std::int64_t settle(int quiet_ms, int most_ms) {
        const std::int64_t limit = now_ns() + std::int64_t(std::max(quiet_ms, most_ms)) * 1'000'000;
        std::int64_t end = std::min(limit, now_ns() + std::int64_t(quiet_ms) * 1'000'000);
        std::int64_t last = -1;
        for (std::int64_t t; (t = next_damage(end)) >= 0;) {
            last = t;
            if (now_ns() >= limit) break;
            end = std::min(limit, now_ns() + std::int64_t(quiet_ms) * 1'000'000);
        }
        return last;
    }

    long magenta() const { return magenta_; }
    std::int64_t mapped_at() const { return mapped_at_; }
    Window window() const { return win_; }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    void watch(Window w, int width, int height) {
        win_ = w;
        w_ = width;
        h_ = height;
        shadow_.assign(std::size_t(w_) * h_, 0);
        XSelectInput(d_, win_, StructureNotifyMask);
        XSync(d_, False);
        feed_ = std::make_unique<DamageFeed>(win_);
        refresh(0, 0, w_, h_);
    }

    void configure_events() {
        while (XPending(d_)) {
            XEvent e;
            XNextEvent(d_, &e);
            if (e.type == ConfigureNotify && e.xconfigure.window == win_ &&
                (e.xconfigure.width != w_ || e.xconfigure.height != h_)) {
                w_ = e.xconfigure.width;
                h_ = e.xconfigure.height;
                shadow_.assign(std::size_t(w_) * h_, 0);
                magenta_ = 0;
                refresh(0, 0, w_, h_);
            }
        }
    }

    // Reads the pixels of every change reported so far at once; returns the
    // report time of the last of them, or -1 when none came before `end`.
    std::int64_t next_damage(std::int64_t end) {
        configure_events();
        if (!feed_) return -1;
        auto changes = feed_->take(end);
        if (changes.empty()) return -1;
        int x0 = changes[0].x0, y0 = changes[0].y0, x1 = changes[0].x1, y1 = changes[0].y1;
        for (const auto& c : changes) {
            x0 = std::min(x0, c.x0);
            y0 = std::min(y0, c.y0);
            x1 = std::max(x1, c.x1);
            y1 = std::max(y1, c.y1);
        }
        configure_events();
        refresh(x0, y0, x1, y1);
        return changes.back().at;
    }

    void refresh(int x0, int y0, int x1, int y1) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min({x1, w_, DisplayWidth(d_, DefaultScreen(d_))});
        y1 = std::min({y1, h_, DisplayHeight(d_, DefaultScreen(d_))});
        if (x1 <= x0 || y1 <= y0) return;
        XImage* img = XGetImage(d_, win_, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
        if (!img) return;
        const bool direct = img->bits_per_pixel == 32;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::uint32_t px = direct ? reinterpret_cast<const std::uint32_t*>(
                                                img->data + std::size_t(y - y0) * img->bytes_per_line)[x - x0]
                                          : std::uint32_t(XGetPixel(img, x - x0, y - y0));
                std::uint32_t& old = shadow_[std::size_t(y) * w_ + x];
                magenta_ += long(is_magenta(px)) - long(is_magenta(old));
                old = px;
            }
        XDestroyImage(img);
    }

    Display* d_;
    Window root_, win_ = 0;
    std::unique_ptr<DamageFeed> feed_;
    int w_ = 0, h_ = 0;
    std::vector<std::uint32_t> shadow_;
    long magenta_ = 0;
    std::int64_t mapped_at_ = 0;
};

// Programs started by the session, for the time-out to stop them.
constexpr int kMaxSpawned = 64;
volatile sig_atomic_t g_spawned_count = 0;
pid_t g_spawned[kMaxSpawned];

// The whole session is bounded: at its time-out every program it started
// is killed and the session reports the time-out instead of its figures.
void on_session_timeout(int) {
    for (int i = 0; i < g_spawned_count; ++i) kill(-g_spawned[i], SIGKILL);
    const char msg[] = "{\"error\":\"session timed out\"}\n";
    ssize_t ignored = ::write(1, msg, sizeof msg - 1);
    (void)ignored;
    _exit(3);
}

pid_t spawn(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        std::vector<char*> v;
        for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
        v.push_back(nullptr);
        execvp(v[0], v.data());
        _exit(127);
    }
    setpgid(pid, pid);
    if (g_spawned_count < kMaxSpawned) {
        g_spawned[g_spawned_count] = pid;
        g_spawned_count = g_spawned_count + 1;
    }
    return pid;
}

void stop(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int st;
        if (waitpid(pid, &st, WNOHANG) == pid) {
            kill(-pid, SIGKILL);  // what the program left behind in its group
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void press(Display* d, KeySym sym, bool ctrl = false) {
    KeyCode ctl = XKeysymToKeycode(d, XK_Control_L);
    if (ctrl) XTestFakeKeyEvent(d, ctl, True, 0);
    KeyCode k = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, k, True, 0);
    XTestFakeKeyEvent(d, k, False, 0);
    if (ctrl) XTestFakeKeyEvent(d, ctl, False, 0);
    XFlush(d);
}

std::vector<std::string> list_files(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        if (n.rfind(prefix, 0) == 0 && n.find(".tmp") == std::string::npos) out.push_back(e.path().string());
    }
    return out;
}

std::string read_text(const std::string& p) {
    std::ifstream f(p);
    return std::string((std::istreambuf_iterator<char>(f)), {});
}

// The grid of the newest size report of an inside run (0, 0 before any).
std::pair<int, int> newest_size(const std::string& run_dir) {
    fs::file_time_type best{};
    std::string path;
    std::error_code ec;
    for (const auto& p : list_files(run_dir, "size.")) {
        auto t = fs::last_write_time(p, ec);
        if (!ec && (path.empty() || t > best)) best = t, path = p;
    }
    int c = 0, r = 0;
    if (!path.empty()) std::sscanf(read_text(path).c_str(), "%d %d", &c, &r);
    return {c, r};
}

// Resizes the window until the newest size report of an inside run says
// cols by rows, estimating the cell size from each step. The window's last
// size goes to `size` when asked for.
bool fit(Display* d, Window w, Watcher& watch, const Options& o, int cols, int rows,
         std::pair<int, int>* size = nullptr) {
    auto newest = [&] { return newest_size(o.run_dir); };
    std::int64_t end = now_ns() + 60'000'000'000;
    std::pair<int, int> seen{0, 0};
    while (now_ns() < end && (seen = newest()).first == 0) std::this_thread::sleep_for(20ms);
    int width = watch.width(), height = watch.height();
    struct Report {
        std::pair<int, int>* to;
        const int &w, &h;
        ~Report() {
            if (to) *to = {w, h};
        }
    } report{size, width, height};
    double cw = 8, ch = 17;
    for (int step = 0; step < 12 && now_ns() < end; ++step) {
        auto [c, r] = seen;
        if (c == cols && r == rows) return true;
        int nw = width + int((cols - c) * cw + (cols > c ? cw * 0.5 : -cw * 0.5));
        int nh = height + int((rows - r) * ch + (rows > r ? ch * 0.5 : -ch * 0.5));
        if (std::getenv("PROBE_DEBUG"))
            std::fprintf(stderr, "fit: grid %dx%d window %dx%d cell %.2fx%.2f -> %dx%d\n", c, r, width, height, cw, ch, nw, nh);
        XResizeWindow(d, w, unsigned(nw), unsigned(nh));
        XFlush(d);
        std::int64_t wait_end = now_ns() + 5'000'000'000;
        std::pair<int, int> next = seen;
        while (now_ns() < wait_end && (next = newest()) == seen) {
            watch.drain(10);
            std::this_thread::sleep_for(20ms);
        }
        if (next.first != c && next.first > 0) cw = std::max(1.0, double(nw - width) / double(next.first - c));
        if (next.second != r && next.second > 0) ch = std::max(1.0, double(nh - height) / double(next.second - r));
        width = nw;
        height = nh;
        seen = next;
    }
    return seen.first == cols && seen.second == rows;
}

int outside_session(const Options& o) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "term_probe: no display\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_error);
    std::fflush(stdout);
    signal(SIGALRM, on_session_timeout);
    alarm(unsigned(std::max(1.0, std::ceil(o.timeout))));
    Watcher watch(d);
    std::ostringstream json;
    json << "{";
    const std::int64_t t0 = now_ns();
    std::vector<pid_t> pids;
    pid_t pid = spawn(o.argv);
    pids.push_back(pid);
    Window w = watch.wait_for_window(o.timeout);
    if (!w) {
        std::fprintf(stderr, "term_probe: no window\n");
        for (pid_t p : pids) stop(p);
        return 1;
    }
    json << "\"map_s\":" << double(watch.mapped_at() - t0) / 1e9;
    // Put the pointer and the focus on the window: with no window manager
    // the keyboard follows the pointer.
    XWarpPointer(d, None, w, 0, 0, 0, 0, watch.width() / 2, watch.height() / 2);
    XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
    XFlush(d);
    if (o.prompt) {
        std::int64_t t = watch.wait_magenta(100, o.timeout);
        json << ",\"prompt_s\":" << (t < 0 ? -1.0 : double(t - t0) / 1e9);
    }
    if (o.others_first)
        for (int i = 1; i < o.instances; ++i) pids.push_back(spawn(o.argv));
    if (!o.flood_dir.empty()) {
        bool flooding = false;
        for (std::int64_t until = now_ns() + 20'000'000'000; !flooding && now_ns() < until;) {
            flooding = !list_files(o.flood_dir, "flood.").empty();
            watch.drain(20);
        }
        json << ",\"flooding\":" << (flooding ? "true" : "false");
        watch.drain(1000, 1000);  // the flood is under way
        // The other copies map their windows over the first one: it goes
        // back on top, as the window in front, and keeps the keyboard.
        XRaiseWindow(d, w);
        XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
        XFlush(d);
        watch.drain(100, 500);
    }
    auto all_times = [&] {
        ProcTimes t{};
        for (pid_t p : pids) {
            ProcTimes one = proc_times(p);
            t.own += one.own;
            t.children += one.children;
        }
        return t;
    };
    if (o.keys > 0) {
        const ProcTimes keys_from = all_times();
        const std::int64_t keys_t0 = now_ns();
        std::vector<double> lat;
        for (int i = 0; i < o.keys; ++i) {
            watch.drain(40 + (i * 7) % 30);
            long before = watch.magenta();
            std::int64_t t = now_ns();
            press(d, XK_a);
            std::int64_t got = watch.wait_magenta(before + 30, 5);
            if (got > 0) lat.push_back(double(got - t) / 1e6);
        }
        json << ",\"key_ms\":[";
        for (std::size_t i = 0; i < lat.size(); ++i) json << (i ? "," : "") << lat[i];
        json << "]";
        const ProcTimes keys_to = all_times();
        json << ",\"keys_cpu_s\":" << (keys_to.own - keys_from.own) << ",\"keys_wall_s\":"
             << double(now_ns() - keys_t0) / 1e9;
    }
    if (!o.others_first)
        for (int i = 1; i < o.instances; ++i) pids.push_back(spawn(o.argv));
    if (o.fit_cols > 0 && !o.run_dir.empty()) json << ",\"fitted\":" << (fit(d, w, watch, o, o.fit_cols, o.fit_rows) ? "true" : "false");
    if (!o.run_dir.empty()) {
        std::int64_t end = now_ns() + std::int64_t(o.timeout * 1e9);
        ProcTimes at_start{};
        bool started = false;
        std::size_t ended = 0;
        int pressed = 0;
        while (now_ns() < end) {
            if (!started && !list_files(o.run_dir, "start.").empty()) {
                at_start = proc_times(pid);
                started = true;
            }
            std::size_t n = list_files(o.run_dir, "end.").size();
            if (n > ended) {
                ended = n;
                if (pressed < o.cycle_tabs && int(ended) < o.run_count) {
                    press(d, XK_Tab, true);
                    ++pressed;
                }
            }
            if (int(ended) >= o.run_count) break;
            watch.drain(0);
            std::this_thread::sleep_for(2ms);
        }
        ProcTimes at_end = proc_times(pid);
        double wall = -1;
        auto starts = list_files(o.run_dir, "start.");
        auto ends = list_files(o.run_dir, "end.");
        if (o.run_count == 1 && starts.size() == 1 && ends.size() == 1) {
            long long s = std::atoll(read_text(starts[0]).c_str()), e = std::atoll(read_text(ends[0]).c_str());
            wall = double(e - s) / 1e9;
            int c = 0, r = 0;
            std::sscanf(read_text(starts[0]).c_str(), "%*s %d %d", &c, &r);
            json << ",\"grid\":\"" << c << "x" << r << "\"";
        }
        json << ",\"runs_ended\":" << ended << ",\"wall_s\":" << wall
             << ",\"cpu_s\":" << (at_end.own - at_start.own);
        std::this_thread::sleep_for(500ms);  // the last frames after the output
        long kb = 0;
        for (pid_t p : pids) kb += rss_kb(p);
        json << ",\"rss_mb\":" << double(kb) / 1024.0;
    }
    if (o.resize_steps > 0 && !o.run_dir.empty()) {
        // From the grid the run filled to the target in equal steps of the
        // window size, each timed from the resize to the last change the
        // program drew for it. The target's window size is found first by
        // fitting, then the window goes back to where the steps start.
        const int w0 = watch.width(), h0 = watch.height();
        std::pair<int, int> target;
        const bool fitted = fit(d, w, watch, o, o.resize_cols, o.resize_rows, &target);
        const auto [w1, h1] = target;
        XResizeWindow(d, w, unsigned(w0), unsigned(h0));
        XFlush(d);
        watch.drain(300, 3000);
        std::vector<double> settle_ms;
        for (int i = 1; i <= o.resize_steps; ++i) {
            const int nw = w0 + (w1 - w0) * i / o.resize_steps, nh = h0 + (h1 - h0) * i / o.resize_steps;
            const std::int64_t t = now_ns();
            XResizeWindow(d, w, unsigned(nw), unsigned(nh));
            XFlush(d);
            const std::int64_t last = watch.settle(250, 3000);
            settle_ms.push_back(last < 0 ? -1.0 : double(last - t) / 1e6);
        }
        // The inside reports its size every 20 ms; a program may take a
        // while to take the last size in.
        std::pair<int, int> grid;
        for (std::int64_t until = now_ns() + 3'000'000'000; now_ns() < until;) {
            std::this_thread::sleep_for(50ms);
            grid = newest_size(o.run_dir);
            if (grid == std::pair{o.resize_cols, o.resize_rows}) break;
        }
        auto [c, r] = grid;
        json << ",\"resize_fitted\":" << (fitted ? "true" : "false") << ",\"resize_grid\":\"" << c << "x" << r
             << "\",\"resize_ms\":[";
        for (std::size_t i = 0; i < settle_ms.size(); ++i) json << (i ? "," : "") << settle_ms[i];
        json << "]";
    }
    if (o.idle > 0) {
        const int settle_ms = 200 + int(o.settle * 1000);
        watch.drain(settle_ms, 2 * settle_ms);
        // Every copy of the program idles: their times are added up.
        ProcTimes a = all_times();
        std::this_thread::sleep_for(std::chrono::milliseconds(long(o.idle * 1000)));
        ProcTimes b = all_times();
        json << ",\"idle_own_s\":" << (b.own - a.own) << ",\"idle_children_s\":" << (b.children - a.children);
    }
    json << "}";
    for (pid_t p : pids) stop(p);
    XCloseDisplay(d);
    std::printf("%s\n", json.str().c_str());
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: term_probe echo | echo-or-flood DIR | hook-wait PROGRAM | run DIR cat FILE|seq N|fill LINES |\n"
                 "       session [--prompt] [--keys N] [--idle S] [--settle S] [--run-dir D] [--runs N] [--instances N]\n"
                 "               [--cycle-tabs N] [--fit COLSxROWS] [--others-first] [--flood-dir D]\n"
                 "               [--resize-steps N --resize-to COLSxROWS] [--timeout S (the whole session)]\n"
                 "               -- PROGRAM ARGS...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string mode = argv[1];
    if (mode == "echo") return inside_echo();
    if (mode == "run") return inside_run(argc, argv);
    if (mode == "echo-or-flood") return inside_echo_or_flood(argc, argv);
    if (mode == "hook-wait") return inside_hook_wait(argc, argv);
    if (mode != "session") return usage();
    Options o;
    int i = 2;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--") {
            ++i;
            break;
        } else if (a == "--prompt") o.prompt = true;
        else if (a == "--keys") o.keys = std::atoi(next().c_str());
        else if (a == "--idle") o.idle = std::atof(next().c_str());
        else if (a == "--run-dir") o.run_dir = next();
        else if (a == "--runs") o.run_count = std::atoi(next().c_str());
        else if (a == "--instances") o.instances = std::atoi(next().c_str());
        else if (a == "--settle") o.settle = std::atof(next().c_str());
        else if (a == "--cycle-tabs") o.cycle_tabs = std::atoi(next().c_str());
        else if (a == "--fit") std::sscanf(next().c_str(), "%dx%d", &o.fit_cols, &o.fit_rows);
        else if (a == "--timeout") o.timeout = std::atof(next().c_str());
        else if (a == "--others-first") o.others_first = true;
        else if (a == "--flood-dir") o.flood_dir = next();
        else if (a == "--resize-steps") o.resize_steps = std::atoi(next().c_str());
        else if (a == "--resize-to") std::sscanf(next().c_str(), "%dx%d", &o.resize_cols, &o.resize_rows);
        else return usage();
    }
    for (; i < argc; ++i) o.argv.push_back(argv[i]);
    if (o.argv.empty()) return usage();
    signal(SIGPIPE, SIG_IGN);
    return outside_session(o);
}
