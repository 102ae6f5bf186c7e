/*
 * Drives the built program end to end on Linux. XServer starts a private Xvfb display, plus
 * xcompmgr when asked. AppRun starts the program on that display with a fresh home and fresh XDG
 * folders, then finds, focuses, types into, clicks, resizes, screenshots and closes its window
 * through xdotool, ImageMagick's import and convert, and Xlib. Children are forked and exec'd in
 * their own process group with an explicit environment. Each AppRun puts a unique ORVANE_E2E_MARK
 * in that environment, and /proc is scanned for the mark to report and kill the processes a run
 * left behind. Window actions need wait_for_window to have found the window first, and the
 * program's output and error go to files under home().
 */
#include "support/linux/e2e_harness.h"

#include <algorithm>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/process.h"
#include "support/file_text.h"

// The current process environment, copied into each child's environment list.
extern char** environ;

namespace orvane::e2e {
namespace {

// Looks in each non-empty PATH entry for an executable file of that name, falling back to /usr/bin
// and /bin when PATH is unset.
bool in_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(ss, dir, ':'))
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Starts argv with the given environment; standard input from /dev/null,
// output and error to the given files (or /dev/null). Returns the pid.
pid_t start_child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& out_file, const std::string& err_file, int keep_fd = -1) {
    // The pointer arrays are built before fork and point into argv and env, which stay alive until
    // exec.
    std::vector<char*> a, e;
    for (auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    // The parent gets the child's pid, or -1 when fork fails; only the child goes on past this
    // line.
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::setpgid(0, 0);
    // The child gets its own process group, then standard input from /dev/null.
    int in = ::open("/dev/null", O_RDONLY);
    // Output files are created with mode 0600 and emptied on open, so each run starts them fresh.
    int out = ::open(out_file.empty() ? "/dev/null" : out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    int err = ::open(err_file.empty() ? "/dev/null" : err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Only the standard descriptors (and the one asked for) reach the program.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keep_fd) ::close(fd);
    ::execvpe(a[0], a.data(), e.data());
    ::_exit(127);
}

// Sends SIGTERM, then checks up to 50 times at 20 ms intervals (about one second) before sending
// SIGKILL and waiting for the child.
void stop_child(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Takes a copy, so edits made for a child leave this process untouched.
std::vector<std::string> current_environment() {
    std::vector<std::string> env;
    for (char** p = environ; p && *p; ++p) env.emplace_back(*p);
    return env;
}

// Drops every NAME= entry, then adds one only when value is set, so nullopt removes the variable.
// Matching on "DISPLAY=" keeps it from touching DISPLAYX.
void set_env(std::vector<std::string>& env, const std::string& name, const std::optional<std::string>& value) {
    std::string prefix = name + "=";
    std::erase_if(env, [&](const std::string& s) { return s.compare(0, prefix.size(), prefix) == 0; });
    if (value) env.push_back(prefix + *value);
}

// Runs a tool with DISPLAY set to the private server and a 20 s default timeout.
platform::ProcessResult run_on(const std::string& display, std::vector<std::string> argv,
                               std::chrono::milliseconds timeout = 20s) {
    platform::ProcessOptions o;
    o.env = {{"DISPLAY", display}};
    o.timeout = timeout;
    return platform::run_process(argv, o);
}

// The pids of live (not zombie) processes whose environment holds `entry`.
std::vector<pid_t> processes_with_env(const std::string& entry) {
    std::vector<pid_t> found;
    DIR* d = ::opendir("/proc");
    if (!d) return found;
    while (dirent* de = ::readdir(d)) {
        char* end;
        // Only all-digit names under /proc are processes.
        long pid = std::strtol(de->d_name, &end, 10);
        if (*end != '\0' || pid <= 0) continue;
        std::string base = std::string("/proc/") + de->d_name;
        std::string stat = test::file_text(base + "/stat");
        // The command name in stat sits in parentheses and may itself contain ')', so the last one
        // is taken; the state letter comes one space later, and 'Z' marks a zombie.
        auto close_paren = stat.rfind(')');
        if (close_paren == std::string::npos || close_paren + 2 >= stat.size() || stat[close_paren + 2] == 'Z')
            continue;
        std::string env = test::file_text(base + "/environ");
        // environ is NUL-separated. The entry must match at the start or right after a NUL, and
        // the trailing NUL stops MARK=ab from matching MARK=abc.
        std::string needle = entry + '\0';
        if (env.compare(0, needle.size(), needle) == 0 || env.find('\0' + needle) != std::string::npos)
            found.push_back(pid_t(pid));
    }
    ::closedir(d);
    return found;
}

// Counts AppRun objects in this process, so two runs in the same pid still get different markers.
std::atomic<int> g_run_counter{0};

}  // namespace

bool xvfb_installed() { return in_path("Xvfb"); }

// ---- XServer ----

std::unique_ptr<XServer> XServer::start(const Options& opts, std::string* why) {
    // Stores the reason when the caller asked for one, and yields no server.
    auto fail = [&](std::string text) -> std::unique_ptr<XServer> {
        if (why) *why = std::move(text);
        return nullptr;
    };
    if (!xvfb_installed()) return fail("Xvfb is not installed");
    std::unique_ptr<XServer> x(new XServer());
    std::string screen = std::to_string(opts.width) + "x" + std::to_string(opts.height) + "x24";
    // Each try names a display; Xvfb's lock file makes a taken number fail at
    // once, and -displayfd reports the number when the server accepts
    // connections. Parallel tests start from different numbers.
    std::string number;
    // Each test process starts its search at 100 plus its pid mod 800 and tries up to 40 numbers,
    // so parallel tests rarely collide.
    const int first = 100 + int(::getpid() % 800);
    for (int n = first; n < first + 40 && number.empty(); ++n) {
        // A fresh pipe for each try: its write end is passed to Xvfb via -displayfd.
        int fds[2];
        if (::pipe(fds) != 0) return fail("pipe failed");
        std::vector<std::string> argv = {"Xvfb", ":" + std::to_string(n), "-displayfd", std::to_string(fds[1]),
                                         "-screen", "0", screen, "-nolisten", "tcp"};
        if (opts.keep_resources) argv.push_back("-noreset");
        // keep_fd leaves the pipe's write end open in the child.
        pid_t pid = start_child(argv, current_environment(), "", "", fds[1]);
        ::close(fds[1]);
        // The parent closes its own copy of the write end, so a read gets end of file once Xvfb
        // exits.
        std::string got;
        pollfd p{fds[0], POLLIN, 0};
        auto until = std::chrono::steady_clock::now() + 20s;
        // Reads until a newline, end of file or 20 s, whichever comes first.
        while (std::chrono::steady_clock::now() < until) {
            if (::poll(&p, 1, 200) > 0) {
                char buf[32];
                ssize_t r = ::read(fds[0], buf, sizeof buf);
                if (r <= 0) break;  // the server ended: the number is taken
                got.append(buf, std::size_t(r));
                if (got.find('\n') != std::string::npos) break;
            }
        }
        ::close(fds[0]);
        while (!got.empty() && (got.back() == '\n' || got.back() == ' ')) got.pop_back();
        // The try counts only when Xvfb reports the very number asked for; otherwise that server
        // is stopped and the next number is tried.
        if (got == std::to_string(n)) {
            number = got;
            x->xvfb_ = pid;
        } else {
            stop_child(pid);
        }
    }
    if (number.empty()) return fail("Xvfb could not start on a free display");
    x->display_ = ":" + number;
    // xcompmgr finds the new display through DISPLAY in its copy of the environment.
    if (opts.compositor) {
        auto env = current_environment();
        set_env(env, "DISPLAY", x->display_);
        x->compositor_ = start_child({"xcompmgr"}, env, "", "");
        std::this_thread::sleep_for(300ms);
    }
    return x;
}

// The compositor is stopped before the server it draws on; stop_child ignores the pid 0 of a
// compositor that was never started.
XServer::~XServer() {
    stop_child(compositor_);
    stop_child(xvfb_);
}

// ---- Screenshot ----

Pixel Screenshot::at(int x, int y) const {
    // Points outside the image read as a default Pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Rows are width*3 bytes: pixel (2,1) in a 4-wide image starts at (1*4+2)*3 = 18.
    const std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

int Screenshot::count_near(Pixel c, int tol, int x0, int y0, int x1, int y1) const {
    return box_near(c, tol, x0, y0, x1, y1).count;
}

// A negative x1 or y1 means up to that edge, and the area is clipped to the image. A pixel matches
// when each channel is within tol: with tol 10, red 100 accepts 90 to 110. The box takes the
// inclusive min and max coordinates of the matches.
Screenshot::Box Screenshot::box_near(Pixel c, int tol, int x0, int y0, int x1, int y1) const {
    if (x1 < 0) x1 = width;
    if (y1 < 0) y1 = height;
    Box b;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            Pixel p = at(x, y);
            if (std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol) {
                ++b.count;
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
        }
    return b;
}

// Wraps the pixels in a P6 header and pipes them to ImageMagick's convert, which writes the file.
bool Screenshot::save_png(const std::filesystem::path& file) const {
    if (!valid()) return false;
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    ppm.append(reinterpret_cast<const char*>(rgb.data()), rgb.size());
    platform::ProcessOptions o;
    o.stdin_data = ppm;
    o.timeout = 20s;
    return platform::run_process({"convert", "ppm:-", file.string()}, o).success();
}

namespace {

// Reads a binary PPM (P6, 8-bit).
Screenshot parse_ppm(const std::string& data) {
    Screenshot s;
    std::size_t i = 0;
    // Skips white space and # comments running to the end of the line, then returns the next run
    // of non-space bytes.
    auto token = [&]() {
        while (i < data.size()) {
            if (data[i] == '#') {
                while (i < data.size() && data[i] != '\n') ++i;
            } else if (std::isspace(static_cast<unsigned char>(data[i]))) {
                ++i;
            } else {
                break;
            }
        }
        std::size_t start = i;
        while (i < data.size() && !std::isspace(static_cast<unsigned char>(data[i]))) ++i;
        return data.substr(start, i - start);
    };
    if (token() != "P6") return s;
    int w = std::atoi(token().c_str()), h = std::atoi(token().c_str()), max = std::atoi(token().c_str());
    // The token reader stopped at this byte, which separates maxval from the pixel data.
    ++i;  // the single white-space byte before the pixels
    std::size_t bytes = std::size_t(w) * h * 3;
    // Only maxval 255 gives one byte per sample; a bad size or too little data returns an empty
    // Screenshot.
    if (w <= 0 || h <= 0 || max != 255 || data.size() < i + bytes) return s;
    s.width = w;
    s.height = h;
    s.rgb.assign(data.begin() + std::ptrdiff_t(i), data.begin() + std::ptrdiff_t(i + bytes));
    return s;
}

}  // namespace

// ---- AppRun ----

AppRun::AppRun(XServer& x, Options opts) : x_(x), opts_(std::move(opts)) {
    // The pid, the counter and the steady-clock ticks together make a marker no other run shares.
    marker_ = "e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++g_run_counter) + "-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The program is killed only when no earlier wait has reaped it; the marker scan then catches
// children that left its process group or outlived it.
AppRun::~AppRun() {
    // Only what this run started: the program and what carries its marker.
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (pid_t p : processes_with_env("ORVANE_E2E_MARK=" + marker_)) ::kill(p, SIGKILL);
}

// Home and every XDG folder point inside home(), WAYLAND_DISPLAY is removed so only the private X
// display is left, and the options' env is applied last, so it overrides all of these.
bool AppRun::start() {
    std::filesystem::create_directories(config_home());
    std::filesystem::create_directories(data_home());
    auto env = current_environment();
    set_env(env, "HOME", home().string());
    set_env(env, "XDG_CONFIG_HOME", config_home().string());
    set_env(env, "XDG_DATA_HOME", data_home().string());
    set_env(env, "XDG_CACHE_HOME", (home() / ".cache").string());
    set_env(env, "XDG_STATE_HOME", (home() / ".local/state").string());
    set_env(env, "DISPLAY", x_.display());
    set_env(env, "WAYLAND_DISPLAY", std::nullopt);
    set_env(env, "ORVANE_TAB_ID", std::nullopt);
    set_env(env, "ORVANE_E2E_MARK", marker_);
    // frames_painted reads the frame counts the program writes to error output when this variable
    // is set.
    set_env(env, "ORVANE_DEBUG_FRAMES", opts_.count_frames ? std::optional<std::string>("1") : std::nullopt);
    for (const auto& [k, v] : opts_.env) set_env(env, k, v);
    // The binary defaults to the compile-time ORVANE_E2E_BINARY.
    std::vector<std::string> argv{opts_.binary.empty() ? std::string(ORVANE_E2E_BINARY) : opts_.binary};
    argv.insert(argv.end(), opts_.args.begin(), opts_.args.end());
    pid_ = start_child(argv, env, (home() / ".orvane-e2e-stdout").string(), (home() / ".orvane-e2e-stderr").string());
    return pid_ > 0;
}

// Polls every 100 ms. A child that has exited ends the wait with nullopt and sets exited_;
// otherwise xdotool searches for a visible window of this pid whose name matches, and stoul keeps
// the first id it prints.
std::optional<unsigned long> AppRun::wait_for_window(const std::string& name, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (exited_ || (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_)) {
            exited_ = true;
            return std::nullopt;
        }
        auto r = run_on(x_.display(), {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid_),
                                       "--name", name});
        if (r.success() && !r.out.empty()) {
            window_ = std::stoul(r.out);
            return window_;
        }
        sleep_for(100ms);
    }
    return std::nullopt;
}

std::string AppRun::window_name() const {
    if (!window_) return {};
    auto r = run_on(x_.display(), {"xdotool", "getwindowname", std::to_string(*window_)});
    std::string s = r.out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// Reads the window's geometry so the root-window capture can be cut to it; without a usable
// geometry the whole screen is taken.
Screenshot AppRun::screenshot() const {
    // The screen as a person sees it, cut to the window.
    std::string crop;
    if (window_) {
        auto g = run_on(x_.display(), {"xdotool", "getwindowgeometry", "--shell", std::to_string(*window_)});
        int x = 0, y = 0, w = 0, h = 0;
        std::stringstream ss(g.out);
        std::string line;
        while (std::getline(ss, line)) {
            if (line.rfind("X=", 0) == 0) x = std::atoi(line.c_str() + 2);
            if (line.rfind("Y=", 0) == 0) y = std::atoi(line.c_str() + 2);
            if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
            if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
        }
        if (w > 0 && h > 0)
            crop = std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y);
    }
    std::vector<std::string> argv{"import", "-display", x_.display(), "-window", "root"};
    // A crop string looks like 800x600+10+20; +repage drops the page offset the crop leaves, so
    // pixel (0,0) is the window's corner.
    if (!crop.empty()) argv.insert(argv.end(), {"-crop", crop, "+repage"});
    argv.insert(argv.end(), {"-depth", "8", "ppm:-"});
    // import writes an 8-bit PPM to standard output; a failed run gives an empty Screenshot.
    auto r = platform::run_process(argv, {.timeout = 20s});
    return r.success() ? parse_ppm(r.out) : Screenshot{};
}

bool AppRun::xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return run_on(x_.display(), args).success();
}

bool AppRun::focus() const {
    return window_ && xdotool({"windowfocus", "--sync", std::to_string(*window_)});
}

bool AppRun::type(const std::string& text) const {
    // Killing xdotool in the middle of a text would leave a key down, which
    // the server then repeats: allow each character far more than its delay.
    const auto timeout = 20s + std::chrono::milliseconds(100) * text.size();
    return focus() && run_on(x_.display(), {"xdotool", "type", "--delay", "20", "--", text}, timeout).success();
}

// The -- keeps a chord that starts with '-' from being read as an option.
bool AppRun::key(const std::string& chord) const { return focus() && xdotool({"key", "--", chord}); }

// All chords go in one xdotool call, 4 ms apart.
bool AppRun::key_burst(const std::vector<std::string>& chords) const {
    std::vector<std::string> args = {"key", "--delay", "4", "--"};
    args.insert(args.end(), chords.begin(), chords.end());
    return focus() && xdotool(args);
}

bool AppRun::move_mouse(int x, int y) const {
    // The coordinates are relative to the window's corner.
    return window_ && xdotool({"mousemove", "--window", std::to_string(*window_), std::to_string(x), std::to_string(y)});
}

bool AppRun::resize(int width, int height) const {
    return window_ && xdotool({"windowsize", "--sync", std::to_string(*window_), std::to_string(width),
                               std::to_string(height)});
}

bool AppRun::click(int x, int y, int button) const {
    return move_mouse(x, y) && xdotool({"click", std::to_string(button)});
}

// Asks the window to close the way a window manager does: a WM_PROTOCOLS client message carrying
// WM_DELETE_WINDOW. XSync sends it before the connection closes, and the result only says the
// event was sent.
bool AppRun::close_window() const {
    if (!window_) return false;
    Display* d = XOpenDisplay(x_.display().c_str());
    if (!d) return false;
    XEvent ev;
    std::memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = Window(*window_);
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    Status ok = XSendEvent(d, Window(*window_), False, NoEventMask, &ev);
    XSync(d, False);
    XCloseDisplay(d);
    return ok != 0;
}

// Returns the exit code. It gives nullopt on a signal death, on timeout, and when the process was
// already reaped, including by wait_for_window.
std::optional<int> AppRun::wait_exit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0 || exited_) return std::nullopt;
    auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() > until) return std::nullopt;
        sleep_for(20ms);
    }
}

// Signal 0 only checks that the pid still exists.
bool AppRun::any_process_left() const {
    if (pid_ > 0 && !exited_ && ::kill(pid_, 0) == 0) return true;
    return !processes_with_env("ORVANE_E2E_MARK=" + marker_).empty();
}

// One "pid: command line" line for each marked process, with the NUL separators of cmdline turned
// into spaces.
std::string AppRun::processes_left() const {
    std::string out;
    for (pid_t p : processes_with_env("ORVANE_E2E_MARK=" + marker_)) {
        std::string cmd = test::file_text("/proc/" + std::to_string(p) + "/cmdline");
        std::replace(cmd.begin(), cmd.end(), '\0', ' ');
        out += std::to_string(p) + ": " + cmd + "\n";
    }
    return out;
}

std::string AppRun::stderr_text() const { return test::file_text(home() / ".orvane-e2e-stderr"); }

// The number after the last "orvane-frame " in the error output, or 0 when the tag never appears.
long AppRun::frames_painted() const {
    std::string err = stderr_text();
    static const std::string tag = "orvane-frame ";
    auto at = err.rfind(tag);
    if (at == std::string::npos) return 0;
    return std::atol(err.c_str() + at + tag.size());
}

// Succeeds once the frame count has stayed the same for `quiet`, sampled every 50 ms; fails when
// the timeout comes first.
bool AppRun::wait_until_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) const {
    auto until = std::chrono::steady_clock::now() + timeout;
    long last = frames_painted();
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
        sleep_for(50ms);
        long now = frames_painted();
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since >= quiet) {
            return true;
        }
    }
    return false;
}

// Fields are counted from just after the name, so index 11 is field 14 (utime) and index 12 is
// field 15 (stime). The sum is in clock ticks and is divided by ticks per second; -1 means stat
// could not be read.
double AppRun::cpu_seconds() const {
    std::string stat = test::file_text("/proc/" + std::to_string(pid_) + "/stat");
    auto close_paren = stat.rfind(')');
    if (close_paren == std::string::npos) return -1;
    std::stringstream ss(stat.substr(close_paren + 2));
    std::string field;
    std::vector<std::string> fields;
    while (ss >> field) fields.push_back(field);
    // Fields after the name start at the state (field 3); utime is 14, stime 15.
    if (fields.size() < 13) return -1;
    double ticks = std::atof(fields[11].c_str()) + std::atof(fields[12].c_str());
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

void AppRun::sleep_for(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

}  // namespace orvane::e2e
