// Interface text in any script with the real program on a private X display.
// A font that lacks a character draws U+FFFD in its place, so each check sets
// a text beside a look-alike made of U+FFFD where the text has CJK or emoji:
// drawn whole, the two differ; drawn with missing glyphs, they are the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "support/linux/e2e_harness.h"
#include "support/git_command.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

const e2e::Pixel kSuccess{0x39, 0xff, 0x88};  // Neon success: the "U" of an untracked file

using e2e::git;

using Box = e2e::Screenshot::Box;
Box find(const e2e::Screenshot& s, e2e::Pixel c, int x0, int y0, int x1, int y1) { return s.box_near(c, 40, x0, y0, x1, y1); }

// The box of the yellow pixels (the warning colour's hue, blended with the
// dark blue fill as thin glyph strokes are) in a rectangle.
Box yellow(const e2e::Screenshot& s, int x0, int y0, int x1, int y1) {
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const e2e::Pixel p = s.at(x, y);
            if (p.r - p.b > 30 && p.g - p.b > 20) {
                ++b.count;
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
        }
    return b;
}

// The runs of screen rows (top, bottom + 1) between x0 and x1 that hold
// pixels near `c`.
std::vector<std::pair<int, int>> runs_of(const e2e::Screenshot& s, e2e::Pixel c, int x0, int x1) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = 0; y <= s.height; ++y) {
        const bool on = y < s.height && s.count_near(c, 40, x0, y, x1, y + 1) > 0;
        if (on && start < 0) start = y;
        if (!on && start >= 0) {
            runs.emplace_back(start, y);
            start = -1;
        }
    }
    return runs;
}

// The runs (top, bottom + 1) of at least `min_len` rows in column x that
// stand out from the panel's fill at the bottom of the column.
std::vector<std::pair<int, int>> stripes(const e2e::Screenshot& s, int x, int y0, int min_len) {
    const e2e::Pixel bg = s.at(x, s.height - 5);
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = y0; y <= s.height - 5; ++y) {
        const e2e::Pixel p = s.at(x, std::min(y, s.height - 6));
        const bool on = y < s.height - 5 && std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 30;
        if (on && start < 0) start = y;
        if (!on && start >= 0) {
            if (y - start >= min_len) runs.emplace_back(start, y);
            start = -1;
        }
    }
    return runs;
}

// Which pixels of a w×h box at (x, y) carry ink: they differ from the box's
// top-left pixel, which lies on the background.
std::vector<bool> ink_mask(const e2e::Screenshot& s, int x, int y, int w, int h) {
    const e2e::Pixel bg = s.at(x, y);
    std::vector<bool> m;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const e2e::Pixel p = s.at(x + dx, y + dy);
            m.push_back(std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 60);
        }
    return m;
}

int count(const std::vector<bool>& m) { return int(std::count(m.begin(), m.end(), true)); }
int differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

// A tab in the repository "项目-😀", whose untracked files are "new file 🎉.txt"
// and its look-alike "new file �.txt"; the folder "��-�" stands beside it.
class InterfaceTextE2E : public ::testing::Test {
protected:
    test::TempDir root{"orvane-e2e-text"};
    std::filesystem::path project, lookalike;
    std::unique_ptr<e2e::XServer> x;
    std::unique_ptr<e2e::AppRun> app;

    void SetUp() override {
        ORVANE_E2E_REQUIRE_XVFB();
        project = root / "\u9879\u76ee-\U0001F600";
        lookalike = root / "\uFFFD\uFFFD-\uFFFD";
        std::filesystem::create_directories(project);
        std::filesystem::create_directories(lookalike);
        ASSERT_TRUE(git(project, {"init", "-q", "-b", "main"}));
        std::ofstream(project / "new file \U0001F389.txt") << "party\n";
        std::ofstream(project / "new file \uFFFD.txt") << "party\n";
        std::string why;
        x = e2e::XServer::start(&why);
        ASSERT_TRUE(x) << why;
        e2e::AppRun::Options o;
        o.args = {project.string()};
        o.env = {{"SHELL", "/bin/bash"}, {"PS1", "$ "}, {"LOOKALIKE", lookalike.string()}};
        app = std::make_unique<e2e::AppRun>(*x, o);
        ASSERT_TRUE(app->start());
        ASSERT_TRUE(app->wait_for_window()) << app->stderr_text();
        ASSERT_TRUE(app->focus());
    }
    void TearDown() override {
        if (!app || !app->window()) return;
        app->close_window();
        EXPECT_EQ(app->wait_exit(), 0) << app->stderr_text();
    }
    // Types a command once the shell's prompt shows in the terminal area.
    void line(const std::string& command) {
        auto prompt = [](const e2e::Screenshot& s) {
            const e2e::Pixel bg = s.at(600, s.height - 40);
            int ink = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 215; x < 600; ++x) {
                    const e2e::Pixel p = s.at(x, y);
                    ink += std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 60;
                }
            return ink > 20;
        };
        ASSERT_TRUE(app->wait_until_quiet(300ms, 15s));
        ASSERT_TRUE(app->wait_for_screen(prompt, 15s));
        ASSERT_TRUE(app->type(command));
        ASSERT_TRUE(app->key("Return"));
    }
    // Where the screenshots go: ORVANE_E2E_SHOTS when set, else the run's home.
    std::filesystem::path shot_file(const std::string& name) const {
        const char* dir = std::getenv("ORVANE_E2E_SHOTS");
        return (dir ? std::filesystem::path(dir) : app->home()) / name;
    }
};

}  // namespace

TEST_F(InterfaceTextE2E, TabNamesTheBellAndTheGitListDrawEveryCharacter) {
    // Tab rows are found by their stripes at x 6..9 below the header.
    auto rows = [](const e2e::Screenshot& s) { return stripes(s, 7, 30, 20); };
    ASSERT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return rows(s).size() == 1; }, 15s));

    // The first tab rings its bell once it is in the background; the second
    // moves to the look-alike folder; a third keeps both of them inactive.
    line("sleep 3; printf '\\a'");
    ASSERT_TRUE(app->key("ctrl+shift+t"));
    ASSERT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return rows(s).size() == 2; }, 10s));
    line("cd \"$LOOKALIKE\"");
    ASSERT_TRUE(app->key("ctrl+shift+t"));
    ASSERT_TRUE(app->move_mouse(700, 500));  // no row is hovered
    auto bell = [&](const e2e::Screenshot& s, std::pair<int, int> row) {
        return yellow(s, 120, row.first - 8, 205, row.second + 8);
    };
    e2e::Screenshot shot;
    const bool ready = app->wait_for_screen(
        [&](const e2e::Screenshot& s) {
            const auto r = rows(s);
            return r.size() == 3 && bell(s, r[0]).count > 5;
        },
        15s, &shot);
    shot.save_png(shot_file("tab-rows.png"));
    ASSERT_TRUE(ready) << app->stderr_text();

    // The names: "项目-😀" against "��-�", each 8 px below its row's top.
    const auto r = rows(shot);
    auto name = [&](int i) { return ink_mask(shot, 16, r[std::size_t(i)].first - 2, 110, 19); };
    const auto real = name(0), lookalike_name = name(1);
    EXPECT_GT(count(real), 30);
    EXPECT_GT(count(lookalike_name), 30);
    EXPECT_GT(differing(real, lookalike_name), 40) << "the folder name is drawn as its look-alike";

    // The bell badge is drawn, not a glyph: a disc as wide as it is high.
    const Box b = bell(shot, r[0]);
    EXPECT_NEAR(b.x1 - b.x0, b.y1 - b.y0, 2) << "the bell badge is " << b.x1 - b.x0 << " by " << b.y1 - b.y0;

    // The git list of the first tab: its two untracked files, each marked "U".
    ASSERT_TRUE(app->click(60, r[0].first + 6));
    const int letters_x0 = shot.width - 280, letters_x1 = shot.width - 240;
    auto letters = [&](const e2e::Screenshot& s) {
        std::vector<Box> out;
        for (auto [y0, y1] : runs_of(s, kSuccess, letters_x0, letters_x1))
            out.push_back(find(s, kSuccess, letters_x0, y0, letters_x1, y1));
        return out;
    };
    const bool listed = app->wait_for_screen([&](const e2e::Screenshot& s) { return letters(s).size() == 2; }, 20s, &shot);
    shot.save_png(shot_file("git-list.png"));
    ASSERT_TRUE(listed) << app->stderr_text();
    const auto u = letters(shot);
    auto path = [&](const Box& letter) { return ink_mask(shot, letter.x1 + 4, letter.y0 - 4, 150, letter.y1 - letter.y0 + 8); };
    const auto first = path(u[0]), second = path(u[1]);
    EXPECT_GT(count(first), 40);
    EXPECT_GT(differing(first, second), 15) << "\"new file 🎉.txt\" is drawn as \"new file �.txt\"";
}
