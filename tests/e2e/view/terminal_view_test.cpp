// The terminal view with the real program, a real bash tab and a private X
// display: colours on screen, selection and copy, bracketed paste, dropped files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "support/bash_tab.h"
#include "xdnd_drop.h"
#include "support/file_text.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

const e2e::Pixel kForeground{0xe4, 0xe7, 0xff};  // Neon foreground
const e2e::Pixel kRed{0xff, 0x2e, 0x63};         // Neon ANSI red
const e2e::Pixel kGreen{0x39, 0xff, 0x88};       // Neon ANSI green

bool near(e2e::Pixel a, e2e::Pixel b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Pixels of `colour` in `after` that were not that colour in `before`.
struct Appeared {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Appeared appeared(const e2e::Screenshot& before, const e2e::Screenshot& after, e2e::Pixel colour, int tol = 24) {
    Appeared a;
    for (int y = 0; y < after.height && y < before.height; ++y)
        for (int x = 0; x < after.width && x < before.width; ++x)
            if (near(after.at(x, y), colour, tol) && !near(before.at(x, y), colour, tol)) {
                ++a.count;
                a.x0 = std::min(a.x0, x);
                a.y0 = std::min(a.y0, y);
                a.x1 = std::max(a.x1, x);
                a.y1 = std::max(a.y1, y);
            }
    return a;
}

class TerminalViewE2E : public e2e::BashTabTest {
protected:
    void SetUp() override {
        start();
        if (!started()) return;
        // The shell's prompt is on screen and the start-up frames are done.
        ASSERT_TRUE(app->wait_for_screen([](const e2e::Screenshot& s) { return s.count_near(kForeground, 20) > 20; }, 15s))
            << app->stderr_text();
        ASSERT_TRUE(app->wait_until_quiet(300ms, 15s));
    }

    void line(const std::string& text) {
        ASSERT_TRUE(app->type(text));
        ASSERT_TRUE(app->key("Return"));
    }

    // Runs `command` after a green "ready" mark, once the mark is painted:
    // the shell has then left its line editor and the terminal holds every
    // mode set before the mark.
    void run_after_mark(const std::string& setup, const std::string& command) {
        const e2e::Screenshot before = app->screenshot();
        line("printf '" + setup + "\\e[32mready\\e[0m\\n'; " + command);
        ASSERT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return appeared(before, s, kGreen, 8).count > 15; }))
            << app->stderr_text();
    }

    platform::ProcessResult run(std::vector<std::string> argv) {
        platform::ProcessOptions o;
        o.env = {{"DISPLAY", x->display()}};
        o.timeout = 20s;
        return platform::run_process(argv, o);
    }

    // Waits for a file the shell writes, until it holds at least `size` bytes.
    std::string wait_for_file(const std::filesystem::path& p, std::size_t size) {
        for (int i = 0; i < 100; ++i) {
            std::string s = test::file_text(p);
            if (s.size() >= size) return s;
            e2e::AppRun::sleep_for(100ms);
        }
        return test::file_text(p);
    }
};

}  // namespace

TEST_F(TerminalViewE2E, ColouredOutputShowsThePalettesRed) {
    const e2e::Screenshot before = app->screenshot();
    line("printf '\\e[31mred\\e[0m\\n'");
    e2e::Screenshot after;
    EXPECT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return appeared(before, s, kRed, 8).count > 15; },
                                     10s, &after));
    after.save_png(app->home() / "red.png");
    const Appeared red = appeared(before, after, kRed, 8);
    // Three letters of one row of the grid.
    EXPECT_LT(red.y1 - red.y0, 20);
    EXPECT_LT(red.x1 - red.x0, 40);
}

TEST_F(TerminalViewE2E, DoubleClickSelectsAWordAndCtrlCCopiesIt) {
    const e2e::Screenshot before = app->screenshot();
    line("printf 'x \\e[32mzqxword\\e[0m y\\n'");
    e2e::Screenshot after;
    ASSERT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return appeared(before, s, kGreen, 8).count > 30; },
                                     10s, &after));
    const Appeared word = appeared(before, after, kGreen, 8);
    const int cx = (word.x0 + word.x1) / 2, cy = (word.y0 + word.y1) / 2;
    // The word is selected once the highlight covers its cells.
    auto highlighted = [&](const e2e::Screenshot& s) {
        int changed = 0;
        for (int y = word.y0; y <= word.y1; ++y)
            for (int x = word.x0; x <= word.x1; ++x) changed += !(s.at(x, y) == after.at(x, y));
        return changed > (word.x1 - word.x0 + 1) * (word.y1 - word.y0 + 1) / 4;
    };
    // A loaded machine may stretch the two clicks beyond the double-click
    // time or merge them into one press; then the test clicks again.
    bool selected = false;
    for (int attempt = 0; attempt < 4 && !selected; ++attempt) {
        ASSERT_TRUE(run({"xdotool", "mousemove", "--window", std::to_string(*app->window()), std::to_string(cx),
                         std::to_string(cy), "click", "--repeat", "2", "--delay", "150", "1"})
                        .success());
        selected = app->wait_for_screen(highlighted, 3s);
    }
    ASSERT_TRUE(selected) << app->stderr_text();
    ASSERT_TRUE(app->key("ctrl+c"));
    std::string clip;
    for (int i = 0; i < 50 && clip != "zqxword"; ++i) {
        e2e::AppRun::sleep_for(100ms);
        clip = run({"xclip", "-selection", "clipboard", "-o"}).out;
    }
    EXPECT_EQ(clip, "zqxword");
}

TEST_F(TerminalViewE2E, PasteOfTwoLinesWithBracketedPasteOn) {
    const auto text_file = app->home() / "clip.txt";
    { std::ofstream(text_file) << "one\ntwo"; }
    platform::ProcessOptions o;
    o.env = {{"DISPLAY", x->display()}};
    ASSERT_TRUE(platform::spawn_detached({"xclip", "-selection", "clipboard", "-i", text_file.string()}, o).pid);
    for (int i = 0; i < 50 && run({"xclip", "-selection", "clipboard", "-o"}).out != "one\ntwo"; ++i)
        e2e::AppRun::sleep_for(100ms);

    run_after_mark("\\e[?2004h", "cat > ~/paste.out");
    ASSERT_TRUE(app->key("ctrl+v"));
    ASSERT_TRUE(app->key("ctrl+d"));
    ASSERT_TRUE(app->key("ctrl+d"));
    // The terminal driver turns the CR between the lines back into a line feed.
    const std::string want = "\x1b[200~one\ntwo\x1b[201~";
    EXPECT_EQ(wait_for_file(app->home() / "paste.out", want.size()), want);
}

TEST_F(TerminalViewE2E, DroppedFilesArriveAsQuotedPaths) {
    run_after_mark("", "cat > ~/drop.out");
    ASSERT_TRUE(e2e::xdnd_drop_files(x->display(), *app->window(), {"/tmp/some dir/a.txt", "/tmp/b.txt"}, 300, 300));
    ASSERT_TRUE(app->key("ctrl+d"));
    ASSERT_TRUE(app->key("ctrl+d"));
    const std::string want = "\"/tmp/some dir/a.txt\" \"/tmp/b.txt\"";
    EXPECT_EQ(wait_for_file(app->home() / "drop.out", want.size()), want);
}

namespace {

// The display's keyboard turns into a Dvorak one while the program runs.
class DvorakE2E : public TerminalViewE2E {
protected:
    void SetUp() override {
        TerminalViewE2E::SetUp();
        if (!started()) return;
        bool dvorak = false;
        for (int i = 0; i < 20 && !dvorak; ++i) {
            run({"setxkbmap", "-layout", "us", "-variant", "dvorak"});
            dvorak = run({"setxkbmap", "-query"}).out.find("dvorak") != std::string::npos;
            if (!dvorak) e2e::AppRun::sleep_for(100ms);
        }
        ASSERT_TRUE(dvorak);
    }
};

}  // namespace

TEST_F(DvorakE2E, CtrlLettersAreTheLettersTheKeysWrite) {
    run_after_mark("", "cat -v > ~/keys.out");
    // On Dvorak the b is where a US keyboard has its N.
    ASSERT_TRUE(app->key("ctrl+b"));
    ASSERT_TRUE(app->key("Return"));
    EXPECT_EQ(wait_for_file(app->home() / "keys.out", 3), "^B\n");
}
