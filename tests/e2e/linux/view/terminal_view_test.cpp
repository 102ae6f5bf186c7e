// The terminal view with the real program, a real bash tab and a private X
// display: colours on screen, selection and copy, bracketed paste, dropped
// files, and what the view paints (double-size lines, the reverse-video
// screen, combining marks, block glyphs without seams), each of those kept as
// a screenshot in the build tree (e2e-artefacts/) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "support/linux/bash_tab.h"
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

// Pixels that `is` holds for in `after` and not in `before`, and their box.
struct Appeared {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
template <class Is>
Appeared appeared_where(const e2e::Screenshot& before, const e2e::Screenshot& after, Is is) {
    Appeared a;
    for (int y = 0; y < after.height && y < before.height; ++y)
        for (int x = 0; x < after.width && x < before.width; ++x)
            if (is(after.at(x, y)) && !is(before.at(x, y))) {
                ++a.count;
                a.x0 = std::min(a.x0, x);
                a.y0 = std::min(a.y0, y);
                a.x1 = std::max(a.x1, x);
                a.y1 = std::max(a.y1, y);
            }
    return a;
}
Appeared appeared(const e2e::Screenshot& before, const e2e::Screenshot& after, e2e::Pixel colour, int tol = 24) {
    return appeared_where(before, after, [&](e2e::Pixel p) { return near(p, colour, tol); });
}

// Red text on the dark background, antialiased edges included.
bool reddish(e2e::Pixel p) { return p.r > 100 && p.r - p.g > 50; }

int count_reddish(const e2e::Screenshot& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += reddish(s.at(x, y));
    return n;
}

class TerminalViewE2E : public e2e::BashTabTest {
protected:
    void SetUp() override {
        start();
        if (!started()) return;
        // The shell's prompt is on screen and the start-up frames are done
        // (a loaded machine can take tens of seconds to start the program).
        ASSERT_TRUE(app->wait_for_screen([](const e2e::Screenshot& s) { return s.count_near(kForeground, 20) > 20; }, 40s))
            << app->stderr_text();
        ASSERT_TRUE(app->wait_until_quiet(300ms, 40s));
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

    // Types a printf of `format` (bash's escapes) and returns the box of the
    // red pixels it added; the screenshot goes to the artefacts as `name`.
    Appeared print_red(const std::string& format, const std::string& name, int min_pixels = 10) {
        const e2e::Screenshot before = app->screenshot();
        EXPECT_TRUE(app->type("printf '" + format + "'"));
        EXPECT_TRUE(app->key("Return"));
        e2e::Screenshot after;
        EXPECT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return appeared_where(before, s, reddish).count >= min_pixels; },
                                         10s, &after))
            << name;
        app->wait_until_quiet(300ms, 5s);
        after = app->screenshot();
        keep(after, name);
        last = after;
        return appeared_where(before, after, reddish);
    }

    void keep(const e2e::Screenshot& s, const std::string& name) {
        const std::filesystem::path dir = ORVANE_E2E_ARTEFACTS;
        std::filesystem::create_directories(dir);
        s.save_png(dir / (name + ".png"));
    }

    e2e::Screenshot last;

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

TEST_F(TerminalViewE2E, DoubleWidthAndDoubleHeightLines) {
    const Appeared single = print_red("\\e[31mHH\\e[0m\\n", "lines-single");
    const Appeared wide = print_red("\\e#6\\e[31mHH\\e[0m\\n", "lines-double-width");
    const Appeared tall = print_red("\\e#3\\e[31mHH\\e[0m\\n\\e#4\\e[31mHH\\e[0m\\n", "lines-double-height");
    ASSERT_GT(single.count, 0);
    // Twice as wide on both kinds; the height doubles only across the two halves.
    EXPECT_NEAR(double(wide.width()) / single.width(), 2.0, 0.35) << single.width() << " " << wide.width();
    EXPECT_NEAR(double(wide.height()) / single.height(), 1.0, 0.2);
    EXPECT_NEAR(double(tall.width()) / single.width(), 2.0, 0.35);
    EXPECT_NEAR(double(tall.height()) / single.height(), 2.0, 0.35) << single.height() << " " << tall.height();
    // The two halves join: no row inside the tall box is free of red.
    for (int y = tall.y0; y <= tall.y1; ++y)
        EXPECT_GT(count_reddish(last, tall.x0, y, tall.x1 + 1, y + 1), 0) << "row " << y;
}

TEST_F(TerminalViewE2E, ReverseVideoPaintsTheForegroundBehindTheText) {
    // A point inside the terminal area, below the prompt.
    auto light = [](const e2e::Screenshot& s) {
        const e2e::Pixel p = s.at(s.width * 45 / 100, s.height * 60 / 100);
        return p.r + p.g + p.b > 400;
    };
    ASSERT_FALSE(light(app->screenshot()));
    ASSERT_TRUE(app->type("printf '\\e[?5h'"));
    ASSERT_TRUE(app->key("Return"));
    e2e::Screenshot after;
    EXPECT_TRUE(app->wait_for_screen(light, 10s, &after));
    keep(after, "reverse-video");
    ASSERT_TRUE(app->type("printf '\\e[?5l'"));
    ASSERT_TRUE(app->key("Return"));
    EXPECT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return !light(s); }));
}

TEST_F(TerminalViewE2E, CombiningMarksSitOverTheirBase) {
    const Appeared plain = print_red("\\e[31me\\e[0m\\n", "combining-base");
    const Appeared marked = print_red("\\e[31me\\xcc\\x81\\e[0m\\n", "combining-acute");
    ASSERT_GT(plain.count, 0);
    // The accent adds height above the e and stays within its columns.
    EXPECT_LT(marked.y1 - marked.y0, 3 * plain.height());
    EXPECT_GT(marked.height(), plain.height());
    EXPECT_GE(marked.x0, plain.x0 - 1) << "the accent reaches into the cell on the left";
    EXPECT_LE(marked.x1, plain.x1 + 2);
}

TEST_F(TerminalViewE2E, BlockGlyphsTileWithoutSeams) {
    struct Glyph {
        const char* bytes;  // as printf writes them
        const char* name;
    };
    for (const Glyph& g : {Glyph{"\\xe2\\x96\\x88", "blocks-full"}, Glyph{"\\xe2\\x96\\x80", "blocks-upper-half"},
                           Glyph{"\\xe2\\x94\\x80", "blocks-line"}}) {
        std::string row = "\\e[31m";
        for (int i = 0; i < 12; ++i) row += g.bytes;
        const std::string name = g.name;
        const Appeared b = print_red(row + "\\e[0m\\n", name, 40);
        ASSERT_GT(b.count, 0) << name;
        // Every pixel of the row's box is red: no seam between two cells.
        EXPECT_EQ(last.count_near(kRed, 8, b.x0, b.y0, b.x1 + 1, b.y1 + 1), b.width() * b.height()) << name;
        EXPECT_GT(b.width(), 12 * 5) << name;
    }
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
