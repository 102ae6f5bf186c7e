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
