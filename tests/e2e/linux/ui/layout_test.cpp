// Layouts at the panels' narrowest widths with long texts, on the real
// program: the header's title gives way to the toolbar, the port row's kill
// button and the git totals keep the right edge, and a tab's name ends where
// its badges begin. Colours are Neon's.
#include <gtest/gtest.h>

#include <fstream>

#include "support/linux/bash_tab.h"
#include "support/git_command.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

const e2e::Pixel kAccent{0x00, 0xe5, 0xff};      // the title, and the port's link
const e2e::Pixel kForeground{0xe4, 0xe7, 0xff};  // the active tab's name
const e2e::Pixel kSuccess{0x39, 0xff, 0x88};     // the ports badge
const e2e::Pixel kDanger{0xff, 0x2e, 0x63};      // the removed-lines total
const e2e::Pixel kPanel{0x06, 0x06, 0x0e};       // both panels' fill
const e2e::Pixel kWarning{0xff, 0xe1, 0x4d};     // the bell badge
const e2e::Pixel kClaudeOrange{0xd9, 0x77, 0x57};  // the Claude update button

constexpr int kLeftPanel = 150, kRightPanel = 200;

// The first executable python3 on the absolute PATH entries that is a
// program rather than a launcher script (a symbolic link to it then runs
// under the link's name).
std::filesystem::path real_python() {
    const char* path = std::getenv("PATH");
    std::string entries = path ? path : "";
    entries += ":/usr/bin";
    std::size_t start = 0;
    while (start <= entries.size()) {
        std::size_t end = entries.find(':', start);
        if (end == std::string::npos) end = entries.size();
        const std::filesystem::path dir = entries.substr(start, end - start);
        start = end + 1;
        if (!dir.is_absolute()) continue;
        std::error_code ec;
        const auto file = std::filesystem::canonical(dir / "python3", ec);
        if (ec) continue;
        char magic[4] = {};
        std::ifstream(file, std::ios::binary).read(magic, 4);
        if (std::string_view(magic, 4) == "\x7f" "ELF") return file;
    }
    return {};
}

class LayoutE2E : public e2e::BashTabTest {
protected:
    test::TempDir root{"orvane-e2e-layout"};
    std::filesystem::path repo, server;

    void SetUp() override {
        const auto python = real_python();
        if (python.empty()) GTEST_SKIP() << "no python3 program";
        repo = root / "a-folder-with-a-rather-long-name";
        std::filesystem::create_directories(repo);
        ASSERT_TRUE(e2e::git(repo, {"init", "-q", "-b", "feature/a-branch-name-much-longer-than-the-panel"}));
        std::ofstream(repo / "notes.txt") << "one\n";
        ASSERT_TRUE(e2e::git(repo, {"add", "notes.txt"}));
        ASSERT_TRUE(e2e::git(repo, {"-c", "user.name=t", "-c", "user.email=t@example.com", "commit", "-qm", "first"}));
        std::ofstream(repo / "notes.txt") << "two\n";
        server = root / "srv-listening-long-name";
        std::filesystem::create_symlink(python, server);
        start({repo.string()}, "title = \"Orvane Orvane Orvane\"\nsidebar_width = 150.0\nright_panel_width = 200.0\n");
    }
};

// The shapes of one colour in a rectangle, left to right: runs of columns
// holding such pixels, split where two columns in a row hold none (a
// letter's thin joins may fade below the tolerance), each with its box.
std::vector<e2e::Screenshot::Box> shapes_near(const e2e::Screenshot& s, e2e::Pixel c, int tolerance, int x0, int y0,
                                              int x1, int y1) {
    std::vector<e2e::Screenshot::Box> out;
    int start = -1, empty = 0;
    for (int x = x0; x <= x1; ++x) {
        const bool any = x < x1 && s.count_near(c, tolerance, x, y0, x + 1, y1) > 0;
        empty = any ? 0 : empty + 1;
        if (any && start < 0) start = x;
        if (start >= 0 && (empty == 2 || x == x1)) {
            out.push_back(s.box_near(c, tolerance, start, y0, x, y1));
            start = -1;
        }
    }
    return out;
}

int height(const e2e::Screenshot::Box& b) { return b.y1 - b.y0 + 1; }

}  // namespace

TEST_F(LayoutE2E, LongTextsGiveWayToTheControlsBesideThem) {
    if (!started()) return;
    ASSERT_TRUE(app->move_mouse(640, 400));  // over the terminal: no row is hovered

    // The git header: the removed total ("−1") stays on screen beside a
    // branch name far longer than the panel.
    e2e::Screenshot shot;
    const bool totals = app->wait_for_screen(
        [](const e2e::Screenshot& s) { return s.count_near(kDanger, 40, s.width - kRightPanel, 0, s.width, s.height) > 3; },
        20s, &shot);
    shot.save_png(app->home() / "layout-git.png");
    EXPECT_TRUE(totals) << "the git totals are not drawn";

    // The header: the title's accent pixels end before the toolbar, whose
    // four buttons take more than half of the 150 px row.
    const e2e::Screenshot::Box title = shot.box_near(kAccent, 60, 0, 0, kLeftPanel, 40);
    EXPECT_LT(title.x1, kLeftPanel / 2) << "the title runs under the toolbar";

    // A server whose process name is long, listening in the tab.
    ASSERT_TRUE(app->type(server.string() + " -m http.server 0 --bind 127.0.0.1"));
    ASSERT_TRUE(app->key("Return"));
    const int right0 = shot.width - kRightPanel;
    const bool listening = app->wait_for_screen(
        [&](const e2e::Screenshot& s) {
            return s.count_near(kSuccess, 40, 60, 30, kLeftPanel, 110) > 3 &&
                   s.count_near(kAccent, 40, right0, 0, s.width, s.height) > 3;
        },
        20s, &shot);
    shot.save_png(app->home() / "layout-port.png");
    ASSERT_TRUE(listening) << "no ports badge or port row";

    // The tab row: no pixel of the name where the ports badge begins.
    const e2e::Screenshot::Box badge = shot.box_near(kSuccess, 40, 60, 30, kLeftPanel, 110);
    EXPECT_EQ(shot.count_near(kForeground, 60, badge.x0 - 2, badge.y0 - 10, kLeftPanel, badge.y1 + 2), 0)
        << "the tab name runs under the badge at x " << badge.x0;

    // The port row: nothing in the panel's right margin, and the kill button
    // just inside it stops the server, which takes its row away.
    const e2e::Screenshot::Box link = shot.box_near(kAccent, 40, right0, 0, shot.width, shot.height);
    int in_margin = 0;
    for (int y = link.y0 - 2; y <= link.y1 + 2; ++y)
        for (int x = shot.width - 11; x < shot.width - 6; ++x) {
            const e2e::Pixel p = shot.at(x, y);
            in_margin += std::abs(p.r - kPanel.r) + std::abs(p.g - kPanel.g) + std::abs(p.b - kPanel.b) > 24;
        }
    EXPECT_EQ(in_margin, 0) << "the port row reaches into the panel's margin";
    ASSERT_TRUE(app->click(shot.width - 12 - 7, (link.y0 + link.y1) / 2));
    const bool gone = app->wait_for_screen(
        [&](const e2e::Screenshot& s) { return s.count_near(kAccent, 40, right0, 0, s.width, s.height) == 0; }, 15s,
        &shot);
    shot.save_png(app->home() / "layout-killed.png");
    EXPECT_TRUE(gone) << "the kill button did not stop the server";
}

// The marks beside texts are drawn, as tall as the text they stand before:
// the update button's refresh arrow beside its "U", the branch mark beside
// the branch's first letter, the ports bolt beside its count. A bell rung
// in a background tab shows as a solid badge.
TEST_F(LayoutE2E, MarksStandAsTallAsTheirTextsAndTheBellIsASolidBadge) {
    if (!started()) return;
    ASSERT_TRUE(app->move_mouse(640, 400));
    ASSERT_TRUE(app->type(server.string() + " -m http.server 0 --bind 127.0.0.1 &"));
    ASSERT_TRUE(app->key("Return"));
    ASSERT_TRUE(app->key("ctrl+shift+t"));
    e2e::AppRun::sleep_for(1500ms);  // the new tab's shell is up
    ASSERT_TRUE(app->type("sleep 1; printf '\\a'"));
    ASSERT_TRUE(app->key("Return"));
    ASSERT_TRUE(app->key("ctrl+1"));
    const int right0 = 1280 - kRightPanel;
    // A solid badge: a 12 px disc less the bell cut out of it (about 110
    // and 35 pixels), where a bell's outline has some 20.
    auto bell = [](const e2e::Screenshot& s) { return s.count_near(kWarning, 40, 60, 95, kLeftPanel, 160); };
    e2e::Screenshot shot;
    EXPECT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return bell(s) > 45; }, 15s, &shot))
        << "the bell badge is a thin mark: " << bell(shot) << " pixels";
    const bool ready = app->wait_for_screen(
        [&](const e2e::Screenshot& s) {
            return s.count_near(kSuccess, 40, 60, 30, kLeftPanel, 110) > 3 &&
                   s.count_near(kDanger, 40, right0, 0, s.width, s.height) > 3;
        },
        20s, &shot);
    shot.save_png(app->home() / "layout-marks.png");
    ASSERT_TRUE(ready) << "no ports badge or git header";

    // Each with the colour tolerance that keeps its text's thin strokes and
    // still leaves the gap after the mark.
    struct Mark {
        const char* what;
        e2e::Pixel colour;
        int tolerance;
        int x0, y0, x1, y1;
    };
    const e2e::Screenshot::Box removed = shot.box_near(kDanger, 40, right0, 0, shot.width, shot.height);
    const Mark marks[] = {
        {"update button", kClaudeOrange, 70, right0, 0, shot.width, shot.height / 2},
        {"branch mark", kForeground, 70, right0, removed.y0 - 4, shot.width, removed.y1 + 4},
        {"ports bolt", kSuccess, 100, kLeftPanel - 40, 30, kLeftPanel, 95},
    };
    for (const Mark& m : marks) {
        const auto shapes = shapes_near(shot, m.colour, m.tolerance, m.x0, m.y0, m.x1, m.y1);
        ASSERT_GE(shapes.size(), 2u) << m.what;
        EXPECT_GE(shapes[0].count, 6) << m.what << ": the mark is all but missing";
        EXPECT_NEAR(height(shapes[0]), height(shapes[1]), 2)
            << m.what << ": the mark is " << height(shapes[0]) << " px high beside text " << height(shapes[1]);
        EXPECT_LE(std::abs(shapes[0].y1 - shapes[1].y1), 2)
            << m.what << " stands " << shapes[0].y1 - shapes[1].y1 << " px off the text's baseline";
    }
}
