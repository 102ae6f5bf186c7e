// The tab's Claude state with the real Claude Code CLI in a tab, against a
// local stand-in of the Messages API: the hooks installed from the palette,
// then a prompt, a permission prompt, its approval, the end of the turn,
// the idle reminder, a denied prompt, an approved slow command, an approved
// failing command, an interrupt and a killed CLI, each read back from the
// state the program reports on standard error.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "messages_stand_in.h"
#include "platform/process.h"
#include "support/linux/e2e_harness.h"
#include "support/file_text.h"

using namespace orvane;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Where the CLI is installed for the tests, inside the build tree.
const fs::path kPrefix = ORVANE_CLAUDE_CLI_PREFIX;
const fs::path kClaude = kPrefix / "node_modules/.bin/claude";
// The version the hook payloads and the idle reminder were measured with.
constexpr const char* kPackage = "@anthropic-ai/claude-code@2.1.348";
const std::string kApiKey = "sk-ant-api03-orvane-e2e-" + std::string(72, 'x') + "AAAA";

bool cli_runs() {
    platform::ProcessOptions o;
    o.timeout = 60s;
    o.env = {{"DISABLE_AUTOUPDATER", "1"}};
    auto r = platform::run_process({kClaude.string(), "--version"}, o);
    return r.success() && r.out.find("Claude Code") != std::string::npos;
}

// Installs the CLI once; the reason it cannot be had otherwise.
std::optional<std::string> install_cli() {
    if (fs::exists(kClaude) && cli_runs()) return std::nullopt;
    platform::ProcessOptions o;
    o.timeout = 600s;
    // The suite points every proxy variable at a dead address so that no test
    // reaches the network; the registry is the one thing this test needs.
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        o.env.push_back({v, std::nullopt});
    std::string why;
    for (const char* package : {kPackage, "@anthropic-ai/claude-code"}) {
        auto r = platform::run_process(
            {"npm", "install", "--prefix", kPrefix.string(), "--no-audit", "--no-fund", "--loglevel=error", package}, o);
        if (r.success() && cli_runs()) return std::nullopt;
        why += std::string(package) + ": " + (r.started ? r.err.substr(0, 400) : r.error) + "\n";
    }
    return why;
}

void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The latest state the program reported for any tab ("orvane-claude <tab id>
// <state>" lines), or empty before the first.
std::string latest_state(const std::string& err) {
    const std::string tag = "orvane-claude ";
    auto at = err.rfind(tag);
    if (at == std::string::npos) return "";
    auto end = err.find('\n', at);
    if (end == std::string::npos) return "";
    std::istringstream line(err.substr(at + tag.size(), end - at - tag.size()));
    std::string id, state;
    line >> id >> state;
    return state;
}

// Whether the program reported `state` for a tab after the first `from`
// bytes of its standard error.
bool reported_since(const std::string& err, std::size_t from, const std::string& state) {
    const std::string line = " " + state + "\n";
    for (auto at = err.find("orvane-claude ", from); at != std::string::npos; at = err.find("orvane-claude ", at + 1)) {
        const auto end = err.find('\n', at);
        if (end == std::string::npos) return false;
        if (err.compare(end - state.size() - 1, state.size() + 2, line) == 0) return true;
    }
    return false;
}

// The first state reported after the first `from` bytes, or empty.
std::string first_reported_since(const std::string& err, std::size_t from) {
    const auto at = err.find("orvane-claude ", from);
    if (at == std::string::npos) return "";
    const auto end = err.find('\n', at);
    if (end == std::string::npos) return "";
    return latest_state(err.substr(at, end + 1 - at));
}

void report(const std::string& what, const std::string& state, std::chrono::milliseconds ms) {
    std::printf("[claude e2e] %-44s %-10s after %5lld ms\n", what.c_str(), state.c_str(), static_cast<long long>(ms.count()));
    std::fflush(stdout);
}

std::chrono::milliseconds since(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t);
}

class Steps {
public:
    explicit Steps(const e2e::AppRun& app) : app_(app) {}

    // Waits until the reported state is `state`; prints how long that took
    // after `since`. False after `timeout`.
    bool wait_for(const std::string& what, const std::string& state, Clock::time_point since,
                  std::chrono::milliseconds timeout, std::chrono::milliseconds* took = nullptr) {
        const auto until = since + timeout;
        while (Clock::now() < until) {
            if (latest_state(app_.stderr_text()) == state) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since);
                std::printf("[claude e2e] %-44s %-10s after %5lld ms\n", what.c_str(), state.c_str(),
                            static_cast<long long>(ms.count()));
                std::fflush(stdout);
                if (took) *took = ms;
                return true;
            }
            e2e::AppRun::sleep_for(20ms);
        }
        // What the window showed, kept in the build tree to look at.
        const fs::path shot = kPrefix.parent_path() / "claude-e2e-failure.png";
        app_.screenshot().save_png(shot);
        std::printf("[claude e2e] %-44s never %s (latest: %s); the window: %s\n", what.c_str(), state.c_str(),
                    latest_state(app_.stderr_text()).c_str(), shot.c_str());
        return false;
    }

private:
    const e2e::AppRun& app_;
};

// When the tab's state file last changed, on the steady clock: the moment
// the hook ran.
std::optional<Clock::time_point> hook_written(const fs::path& folder) {
    std::error_code ec;
    std::optional<fs::file_time_type> newest;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        auto t = e.last_write_time(ec);
        if (!ec && (!newest || t > *newest)) newest = t;
    }
    if (!newest) return std::nullopt;
    return Clock::now() - std::chrono::duration_cast<Clock::duration>(fs::file_time_type::clock::now() - *newest);
}

// Whether pid is a descendant of ancestor, read from /proc.
bool descends_from(pid_t pid, pid_t ancestor) {
    for (int hops = 0; hops < 64 && pid > 1; ++hops) {
        std::string stat = test::file_text("/proc/" + std::to_string(pid) + "/stat");
        auto close = stat.rfind(')');
        if (close == std::string::npos) return false;
        std::istringstream rest(stat.substr(close + 2));
        char state;
        pid_t ppid;
        rest >> state >> ppid;
        if (ppid == ancestor) return true;
        pid = ppid;
    }
    return false;
}

// Presses `key` until the state is reported as `state` or one of `later`
// (states the CLI can pass on to quickly) after the press: a loaded machine
// can lose a key that follows typed text, and one more Return on an empty
// prompt does nothing. Returns when it was pressed the last time.
Clock::time_point press_until(const e2e::AppRun& app, const std::string& key, const std::string& what,
                              const std::string& state, const std::vector<std::string>& later = {}) {
    Clock::time_point t = Clock::now();
    std::size_t from = app.stderr_text().size();
    auto moved_on = [&] {
        const std::string err = app.stderr_text();
        if (reported_since(err, from, state)) return true;
        for (const auto& s : later)
            if (reported_since(err, from, s)) return true;
        return false;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        t = Clock::now();
        from = app.stderr_text().size();
        if (!app.key(key)) break;
        const auto until = t + 8s;
        while (Clock::now() < until && !moved_on()) e2e::AppRun::sleep_for(20ms);
        if (moved_on()) break;
    }
    report(what, latest_state(app.stderr_text()), since(t));
    return t;
}

// Types a prompt whose answer is a Bash call that needs approval and waits
// for the permission prompt; returns when the prompt showed as waiting.
void reach_the_permission_prompt(const e2e::AppRun& app, Steps& steps, const char* prompt, const std::string& what) {
    ASSERT_TRUE(app.type(prompt));
    e2e::AppRun::sleep_for(500ms);
    const std::size_t before = app.stderr_text().size();
    const auto t = press_until(app, "Return", what + ": working after the prompt", "Working", {"Waiting"});
    // Sending the prompt is no answer to an earlier one, even one denied just before.
    EXPECT_EQ(first_reported_since(app.stderr_text(), before), "Working") << what;
    ASSERT_TRUE(steps.wait_for(what + ": waiting at its permission prompt", "Waiting", t, 60s));
    e2e::AppRun::sleep_for(1s);  // the user reads the prompt
}

// Holds while the state stays `state` for `span`; prints how long it held.
bool stays(const e2e::AppRun& app, const std::string& what, const std::string& state, std::chrono::milliseconds span) {
    const auto t = Clock::now();
    while (Clock::now() < t + span) {
        const std::string now = latest_state(app.stderr_text());
        if (now != state) {
            std::printf("[claude e2e] %-44s %-10s after %5lld ms (wanted %s throughout)\n", what.c_str(), now.c_str(),
                        static_cast<long long>(since(t).count()), state.c_str());
            return false;
        }
        e2e::AppRun::sleep_for(50ms);
    }
    report(what, state, since(t));
    return true;
}

// Denying a permission prompt runs no hook: the CLI prints that it was
// interrupted and goes still, and the tab reads ready.
void deny_at_a_prompt(const e2e::AppRun& app, Steps& steps, const fs::path& project) {
    reach_the_permission_prompt(app, steps, test::MessagesStandIn::kToolPrompt, "deny");
    if (testing::Test::HasFatalFailure()) return;
    fs::remove(project / "orvane-marker");
    // The arrows move in the prompt and answer nothing.
    ASSERT_TRUE(app.key("Down"));
    e2e::AppRun::sleep_for(1500ms);
    ASSERT_EQ(latest_state(app.stderr_text()), "Waiting") << "an arrow key answered the prompt";
    ASSERT_TRUE(app.key("Escape"));
    const auto t = Clock::now();
    EXPECT_TRUE(steps.wait_for("deny: ready after Esc at the prompt", "Idle", t, 5s));
    EXPECT_FALSE(fs::exists(project / "orvane-marker"));
    EXPECT_TRUE(stays(app, "deny: still ready a while later", "Idle", 3s));
}

// An approved command that runs 20 s: the tab reads working all along,
// though no hook runs between the approval and the command's end.
void approve_a_slow_command(const e2e::AppRun& app, Steps& steps, const fs::path& project) {
    reach_the_permission_prompt(app, steps, test::MessagesStandIn::kSlowPrompt, "slow");
    if (testing::Test::HasFatalFailure()) return;
    const auto t = press_until(app, "Return", "slow: working after the approval", "Working");
    ASSERT_EQ(latest_state(app.stderr_text()), "Working") << "the approved command runs 20 s";
    EXPECT_TRUE(stays(app, "slow: working while the command runs", "Working", 15s));
    EXPECT_TRUE(steps.wait_for("slow: ready after the turn", "Idle", t, 60s));
    EXPECT_TRUE(fs::exists(project / "orvane-slow"));
}

// An approved command that fails, and the model's answer streamed for 10 s
// after it: working throughout, ready at the end.
void approve_a_failing_command(const e2e::AppRun& app, Steps& steps, const fs::path& project) {
    reach_the_permission_prompt(app, steps, test::MessagesStandIn::kFailPrompt, "fail");
    if (testing::Test::HasFatalFailure()) return;
    const auto t = press_until(app, "Return", "fail: working after the approval", "Working");
    ASSERT_EQ(latest_state(app.stderr_text()), "Working");
    const auto failed_until = Clock::now() + 10s;
    while (!fs::exists(project / "orvane-failed") && Clock::now() < failed_until) e2e::AppRun::sleep_for(50ms);
    ASSERT_TRUE(fs::exists(project / "orvane-failed"));
    EXPECT_TRUE(stays(app, "fail: working while the answer streams", "Working", 7s));
    EXPECT_TRUE(steps.wait_for("fail: ready after the turn", "Idle", t, 60s));
}

}  // namespace

TEST(ClaudeCliE2E, TheTabStateFollowsTheRealCli) {
    ORVANE_E2E_REQUIRE_XVFB();
    if (auto why = install_cli()) GTEST_SKIP() << "the Claude Code CLI could not be installed with npm:\n" << *why;
    auto api = test::MessagesStandIn::start();
    ASSERT_TRUE(api);
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;

    e2e::AppRun::Options o;
    o.env = {{"SHELL", "/bin/bash"},
             {"PS1", "$ "},
             {"ORVANE_DEBUG_CLAUDE", "1"},
             {"ANTHROPIC_API_KEY", kApiKey},
             {"ANTHROPIC_BASE_URL", "http://127.0.0.1:" + std::to_string(api->port())},
             {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
             {"DISABLE_AUTOUPDATER", "1"},
             // The suite's dead proxy stays in place for https; the stand-in
             // is plain http on loopback, which the CLI would send through it.
             {"http_proxy", ""},
             {"HTTP_PROXY", ""}};
    e2e::AppRun app(*x, o);
    const fs::path home = app.home();
    const fs::path project = home / "project";
    fs::create_directories(project);
    // No login, the key approved, the folder trusted; the idle reminder
    // after 3 s instead of a minute.
    put(home / ".claude.json",
        json{{"hasCompletedOnboarding", true},
             {"messageIdleNotifThresholdMs", 3000},
             {"customApiKeyResponses", {{"approved", {kApiKey.substr(kApiKey.size() - 20)}}, {"rejected", json::array()}}},
             {"projects", {{project.string(), {{"hasTrustDialogAccepted", true}}}}}}
            .dump(2));
    // The user's own settings: prompts for every tool that changes files, and
    // a hook of theirs that marks the idle reminder.
    const fs::path idle_mark = home / "idle-reminder-seen";
    put(home / ".claude/settings.json",
        json{{"permissions", {{"defaultMode", "default"}}},
             {"hooks",
              {{"Notification",
                {{{"matcher", "idle_prompt"},
                  {"hooks", {{{"type", "command"}, {"command", "touch " + idle_mark.string()}}}}}}}}}}
            .dump(2));

    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.wait_for_window()) << app.stderr_text();
    ASSERT_TRUE(app.focus());

    // Install the hooks as a user does, from the palette; a loaded machine
    // may drop the first keys, so the palette is tried again.
    auto installed = [&] {
        json doc = json::parse(test::file_text(home / ".claude/settings.json"), nullptr, false);
        return doc.is_object() && doc["hooks"].contains("PermissionRequest");
    };
    for (int attempt = 0; attempt < 3 && !installed(); ++attempt) {
        ASSERT_TRUE(app.wait_until_quiet(300ms, 10s));
        const e2e::Screenshot before = app.screenshot();
        ASSERT_TRUE(app.key("ctrl+shift+p"));
        e2e::Screenshot open;
        if (!app.wait_for_screen([&](const e2e::Screenshot& s) { return s.rgb != before.rgb; }, 10s, &open)) continue;
        ASSERT_TRUE(app.type("Enable Claude Code"));
        app.wait_for_screen([&](const e2e::Screenshot& s) { return s.rgb != open.rgb; }, 10s);
        ASSERT_TRUE(app.wait_until_quiet(300ms, 10s));
        ASSERT_TRUE(app.key("Return"));
        const auto until = Clock::now() + 5s;
        while (!installed() && Clock::now() < until) e2e::AppRun::sleep_for(100ms);
        if (!installed()) app.key("Escape");
    }
    json settings = json::parse(test::file_text(home / ".claude/settings.json"), nullptr, false);
    ASSERT_TRUE(settings.is_object() && settings["hooks"].contains("PermissionRequest")) << settings.dump(2);
    ASSERT_EQ(settings["hooks"]["Notification"].size(), 2u);  // the user's hook stays beside ours
    EXPECT_EQ(settings["permissions"]["defaultMode"], "default");

    Steps steps(app);
    const fs::path states = app.data_home() / "orvane/claude";
    const fs::path pid_file = home / "claude.pid";
    // The CLI runs in the tab as the shell's child; its pid is noted so that
    // the test can kill exactly the process it started.
    ASSERT_TRUE(app.type("cd " + project.string() + " && sh -c 'echo $$ > " + pid_file.string() + "; exec " +
                         kClaude.string() + "'"));
    ASSERT_TRUE(app.key("Return"));
    auto t = Clock::now();
    ASSERT_TRUE(steps.wait_for("ready once the CLI has started", "Idle", t, 60s));
    e2e::AppRun::sleep_for(1s);  // the prompt takes keys once it has drawn

    // A prompt whose answer runs a tool that needs the user's approval.
    ASSERT_TRUE(app.type(test::MessagesStandIn::kToolPrompt));
    e2e::AppRun::sleep_for(500ms);
    t = press_until(app, "Return", "working after the prompt is submitted", "Working", {"Waiting"});
    ASSERT_NE(latest_state(app.stderr_text()), "Idle");
    std::chrono::milliseconds took{};
    ASSERT_TRUE(steps.wait_for("waiting at the permission prompt", "Waiting", t, 60s, &took));
    if (auto w = hook_written(states)) {
        const auto lag = std::chrono::duration_cast<std::chrono::milliseconds>(t + took - *w);
        std::printf("[claude e2e]   shown %lld ms after the permission request's hook\n",
                    static_cast<long long>(lag.count()));
    }

    // Approve: the tool runs and the turn goes on, then ends; the tab reads
    // working in between, however short the tool. The waiting hook runs
    // before the dialog has drawn, and the CLI drops a key sent before then.
    e2e::AppRun::sleep_for(1s);  // the user reads the prompt
    const std::size_t before_approval = app.stderr_text().size();
    t = press_until(app, "Return", "working after the approval", "Working");
    ASSERT_TRUE(reported_since(app.stderr_text(), before_approval, "Working")) << "never working after the approval";
    ASSERT_TRUE(steps.wait_for("ready after the turn", "Idle", t, 60s));
    EXPECT_TRUE(fs::exists(project / "orvane-marker"));

    // The idle reminder comes and the tab stays ready.
    t = Clock::now();
    const auto reminder_until = t + 60s;
    while (!fs::exists(idle_mark) && Clock::now() < reminder_until) e2e::AppRun::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(idle_mark)) << "no idle reminder";
    e2e::AppRun::sleep_for(1500ms);
    EXPECT_EQ(latest_state(app.stderr_text()), "Idle") << "after the idle reminder";
    std::printf("[claude e2e] %-44s %-10s after %5lld ms\n", "still ready after the idle reminder", "Idle",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count()));

    deny_at_a_prompt(app, steps, project);
    if (HasFatalFailure()) return;
    approve_a_slow_command(app, steps, project);
    if (HasFatalFailure()) return;
    approve_a_failing_command(app, steps, project);
    if (HasFatalFailure()) return;

    // An interrupt during a long answer runs no hook; the silence does it.
    ASSERT_TRUE(app.type(test::MessagesStandIn::kLongPrompt));
    e2e::AppRun::sleep_for(500ms);
    t = press_until(app, "Return", "working on a long answer", "Working");
    ASSERT_EQ(latest_state(app.stderr_text()), "Working");
    e2e::AppRun::sleep_for(3s);
    ASSERT_EQ(latest_state(app.stderr_text()), "Working") << "a streaming answer reads as working";
    ASSERT_TRUE(app.key("Escape"));
    t = Clock::now();
    EXPECT_TRUE(steps.wait_for("ready after Esc", "Idle", t, 5s));

    // A killed CLI: its state goes with it.
    std::istringstream pid_text(test::file_text(pid_file));
    pid_t claude = 0;
    pid_text >> claude;
    ASSERT_GT(claude, 1);
    ASSERT_TRUE(descends_from(claude, app.pid())) << "pid " << claude << " is not the tab's CLI";
    ASSERT_EQ(::kill(claude, SIGKILL), 0);
    t = Clock::now();
    // The port watcher sees the process gone within its 1.5 s pass; the
    // state without a process behind it is dropped after 5 s more.
    EXPECT_TRUE(steps.wait_for("not running after kill -9", "NotRunning", t, 8s));
    std::printf("[claude e2e] %d requests to the stand-in\n", api->requests());

    app.close_window();
    EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

// Claude Code draws its prompt on the alternate screen: what is typed there
// and not yet sent shows the unsent-input marker, read back from the
// marker's amber strip along the bottom of the terminal.
TEST(ClaudeCliE2E, ATypedPromptNotYetSentShowsTheUnsentMarker) {
    ORVANE_E2E_REQUIRE_XVFB();
    if (auto why = install_cli()) GTEST_SKIP() << "the Claude Code CLI could not be installed with npm:\n" << *why;
    auto api = test::MessagesStandIn::start();
    ASSERT_TRUE(api);
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;
    e2e::AppRun::Options o;
    o.env = {{"SHELL", "/bin/bash"},
             {"PS1", "$ "},
             {"ORVANE_DEBUG_CLAUDE", "1"},
             {"ANTHROPIC_API_KEY", kApiKey},
             {"ANTHROPIC_BASE_URL", "http://127.0.0.1:" + std::to_string(api->port())},
             {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
             {"DISABLE_AUTOUPDATER", "1"},
             {"http_proxy", ""},
             {"HTTP_PROXY", ""}};
    e2e::AppRun app(*x, o);
    const fs::path home = app.home();
    const fs::path project = home / "project";
    fs::create_directories(project);
    put(home / ".claude.json",
        json{{"hasCompletedOnboarding", true},
             {"customApiKeyResponses", {{"approved", {kApiKey.substr(kApiKey.size() - 20)}}, {"rejected", json::array()}}},
             {"projects", {{project.string(), {{"hasTrustDialogAccepted", true}}}}}}
            .dump(2));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.wait_for_window()) << app.stderr_text();
    ASSERT_TRUE(app.focus());

    // No hooks here: the tab knows Claude from its process tree.
    const fs::path pid_file = home / "claude.pid";
    ASSERT_TRUE(app.wait_until_quiet(300ms, 10s));
    ASSERT_TRUE(app.type("cd " + project.string() + " && sh -c 'echo $$ > " + pid_file.string() + "; exec " +
                         kClaude.string() + "'"));
    ASSERT_TRUE(app.key("Return"));
    Steps steps(app);
    auto t = Clock::now();
    auto running = [&] {
        const std::string s = latest_state(app.stderr_text());
        return s == "Idle" || s == "Working";
    };
    while (Clock::now() < t + 60s && !running()) e2e::AppRun::sleep_for(50ms);
    ASSERT_TRUE(running()) << "the tab never found the CLI: " << latest_state(app.stderr_text());
    ASSERT_TRUE(app.wait_until_quiet(1s, 30s));  // the prompt has drawn

    const e2e::Pixel amber{0xff, 0xc8, 0x00};
    auto strip = [&](const e2e::Screenshot& s) { return s.count_near(amber, 12, 0, s.height - 2, s.width, s.height); };
    const e2e::Screenshot before = app.screenshot();
    ASSERT_TRUE(before.valid());
    const int base = strip(before);
    ASSERT_TRUE(app.type("fix the failing test"));
    t = Clock::now();
    e2e::Screenshot shown;
    const bool marked = app.wait_for_screen([&](const e2e::Screenshot& s) { return strip(s) > base + 200; }, 10s, &shown);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t);
    if (!marked) shown.save_png(kPrefix.parent_path() / "claude-e2e-unsent.png");
    EXPECT_TRUE(marked) << "no unsent marker; amber pixels along the bottom: " << strip(shown) << " (before: " << base
                        << ")";
    std::printf("[claude e2e] %-44s %-10s after %5lld ms\n", "unsent marker for a typed prompt", marked ? "shown" : "missing",
                static_cast<long long>(ms.count()));

    std::istringstream pid_text(test::file_text(pid_file));
    pid_t claude = 0;
    pid_text >> claude;
    ASSERT_GT(claude, 1);
    ASSERT_TRUE(descends_from(claude, app.pid())) << "pid " << claude << " is not the tab's CLI";
    ASSERT_EQ(::kill(claude, SIGKILL), 0);
    t = Clock::now();
    EXPECT_TRUE(steps.wait_for("not running after kill -9", "NotRunning", t, 8s));
    app.close_window();
    EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}

namespace {

// Everything the tab sent the CLI since `from` bytes, as `script` logged it.
std::string input_since(const fs::path& log, std::size_t from) {
    const std::string all = test::file_text(log);
    return all.size() > from ? all.substr(from) : std::string();
}

}  // namespace

// Claude Code's full-screen interface turns on mouse tracking (1000, 1002,
// 1003 with SGR reports, 1006): the wheel over the conversation must reach
// it as wheel reports, never as the arrow keys that would walk its prompt
// history and replace the user's draft. `script` between the tab and the
// CLI logs what the CLI reads.
TEST(ClaudeCliE2E, TheWheelReachesClaudesFullScreenInterfaceAsMouseReports) {
    ORVANE_E2E_REQUIRE_XVFB();
    if (auto why = install_cli()) GTEST_SKIP() << "the Claude Code CLI could not be installed with npm:\n" << *why;
    auto api = test::MessagesStandIn::start();
    ASSERT_TRUE(api);
    std::string why;
    auto x = e2e::XServer::start(&why);
    ASSERT_TRUE(x) << why;

    e2e::AppRun::Options o;
    o.env = {{"SHELL", "/bin/bash"},
             {"PS1", "$ "},
             {"ANTHROPIC_API_KEY", kApiKey},
             {"ANTHROPIC_BASE_URL", "http://127.0.0.1:" + std::to_string(api->port())},
             {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
             {"DISABLE_AUTOUPDATER", "1"},
             {"http_proxy", ""},
             {"HTTP_PROXY", ""}};
    e2e::AppRun app(*x, o);
    const fs::path home = app.home();
    const fs::path project = home / "project";
    fs::create_directories(project);
    put(home / ".claude.json",
        json{{"hasCompletedOnboarding", true},
             {"customApiKeyResponses", {{"approved", {kApiKey.substr(kApiKey.size() - 20)}}, {"rejected", json::array()}}},
             {"projects", {{project.string(), {{"hasTrustDialogAccepted", true}}}}}}
            .dump(2));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.wait_for_window()) << app.stderr_text();
    ASSERT_TRUE(app.focus());
    ASSERT_TRUE(app.wait_until_quiet(300ms, 10s));

    const fs::path log = home / "cli-input.log";
    const fs::path pid_file = home / "script.pid";
    ASSERT_TRUE(app.type("cd " + project.string() + " && sh -c 'echo $$ > " + pid_file.string() + "; exec script -q -f -I " +
                         log.string() + " -c " + kClaude.string() + "'"));
    ASSERT_TRUE(app.key("Return"));
    // The CLI asks for the terminal's version once it starts; the answer in
    // its input says it runs and reads the tab.
    auto t = Clock::now();
    while (Clock::now() < t + 60s && input_since(log, 0).find("\x1bP>|Orvane(") == std::string::npos)
        e2e::AppRun::sleep_for(100ms);
    ASSERT_NE(input_since(log, 0).find("\x1bP>|Orvane("), std::string::npos) << "the CLI never started";
    e2e::AppRun::sleep_for(1500ms);  // the prompt takes keys once it has drawn

    // One turn, so that the prompt history holds an older instruction.
    const int before = api->requests();
    ASSERT_TRUE(app.type("say hello"));
    e2e::AppRun::sleep_for(500ms);
    ASSERT_TRUE(app.key("Return"));
    t = Clock::now();
    while (Clock::now() < t + 60s && api->latest_prompt().find("hello") == std::string::npos)
        e2e::AppRun::sleep_for(100ms);
    ASSERT_GT(api->requests(), before);
    e2e::AppRun::sleep_for(2s);  // the answer is drawn

    // A draft, then the wheel over the conversation: up three notches, down one.
    const std::string draft = "keep this draft";
    ASSERT_TRUE(app.type(draft));
    e2e::AppRun::sleep_for(800ms);
    const std::size_t mark = test::file_text(log).size();
    t = Clock::now();
    for (int button : {4, 4, 4, 5}) {
        ASSERT_TRUE(app.click(800, 300, button));
        e2e::AppRun::sleep_for(150ms);
    }
    auto reports = [&] {
        const std::string in = input_since(log, mark);
        return in.find("\x1b[<64;") != std::string::npos && in.find("\x1b[<65;") != std::string::npos;
    };
    while (Clock::now() < t + 10s && !reports()) e2e::AppRun::sleep_for(50ms);
    const std::string sent = input_since(log, mark);
    std::printf("[claude e2e] %-44s after %5lld ms\n", "wheel reports read by the CLI",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count()));
    EXPECT_TRUE(reports()) << "the CLI read: " << testing::PrintToString(sent);
    for (const char* arrow : {"\x1b[A", "\x1b[B", "\x1bOA", "\x1bOB"})
        EXPECT_EQ(sent.find(arrow), std::string::npos) << "an arrow key reached the CLI: " << testing::PrintToString(sent);

    // The draft is still the prompt: submitting it sends it.
    ASSERT_TRUE(app.key("Return"));
    t = Clock::now();
    while (Clock::now() < t + 60s && api->latest_prompt().find("draft") == std::string::npos)
        e2e::AppRun::sleep_for(100ms);
    EXPECT_NE(api->latest_prompt().find(draft), std::string::npos) << "sent instead: " << api->latest_prompt();

    // The CLI leaves as a user makes it leave, so the window closes without asking.
    e2e::AppRun::sleep_for(2s);
    ASSERT_TRUE(app.type("/exit"));
    e2e::AppRun::sleep_for(500ms);
    ASSERT_TRUE(app.key("Return"));
    std::istringstream pid_text(test::file_text(pid_file));
    pid_t script = 0;
    pid_text >> script;
    t = Clock::now();
    while (script > 1 && Clock::now() < t + 30s && fs::exists("/proc/" + std::to_string(script)))
        e2e::AppRun::sleep_for(100ms);
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(script))) << "the CLI did not leave";
    e2e::AppRun::sleep_for(3s);  // the port watcher's pass sees it gone
    app.close_window();
    EXPECT_EQ(app.wait_exit(), 0) << app.stderr_text();
}
