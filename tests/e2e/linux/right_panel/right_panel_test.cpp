// The right panel with the real program on a private X display: a tab opened
// in a git repository shows its changed file, and a click on the file opens
// the diff window with the file's added line.
#include <gtest/gtest.h>

#include <fstream>

#include "support/linux/bash_tab.h"
#include "support/git_command.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

const e2e::Pixel kWarning{0xff, 0xe1, 0x4d};  // Neon warning: the "M" of a modified file
const e2e::Pixel kSuccess{0x39, 0xff, 0x88};  // Neon success: added lines

using e2e::git;

void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The bounding box of the pixels near `colour` in a rectangle.
using Box = e2e::Screenshot::Box;
Box find(const e2e::Screenshot& s, e2e::Pixel c, int x0, int y0, int x1, int y1, int tol = 30) {
    return s.box_near(c, tol, x0, y0, x1, y1);
}

// A tab opened in a fresh repository whose one committed file has an
// uncommitted second line.
class RightPanelE2E : public e2e::BashTabTest {
protected:
    test::TempDir repo{"orvane-e2e-repo"};

    void SetUp() override {
        ASSERT_TRUE(git(repo.path(), {"init", "-q", "-b", "main"}));
        write(repo / "notes.txt", "one\n");
        ASSERT_TRUE(git(repo.path(), {"add", "notes.txt"}));
        ASSERT_TRUE(git(repo.path(), {"-c", "user.name=t", "-c", "user.email=t@example.com", "commit", "-qm", "first"}));
        write(repo / "notes.txt", "one\ntwo\n");
        start({repo.str()});
    }
};

}  // namespace

TEST_F(RightPanelE2E, ChangedFileShowsAndOpensItsDiff) {
    // The right panel (the right 280 points of the 1280-point window) shows
    // the modified file's "M" once the git watcher has looked at the folder.
    e2e::Screenshot shot;
    const bool shown = app->wait_for_screen(
        [](const e2e::Screenshot& s) { return find(s, kWarning, s.width - 280, 0, s.width, s.height).count > 4; },
        20s, &shot);
    shot.save_png(app->home() / "right-panel.png");
    ASSERT_TRUE(shown) << app->stderr_text();
    const Box letter = find(shot, kWarning, shot.width - 280, 0, shot.width, shot.height);
    const int left_of_panel = shot.width - 280;
    const int green_before = find(shot, kSuccess, 0, 0, left_of_panel - 200, shot.height).count;

    // A click on the path opens the diff window, whose "+two" line is green.
    ASSERT_TRUE(app->click(letter.x1 + 30, (letter.y0 + letter.y1) / 2));
    const bool opened = app->wait_for_screen(
        [&](const e2e::Screenshot& s) { return find(s, kSuccess, 0, 0, left_of_panel - 200, s.height).count > green_before + 20; },
        10s, &shot);
    shot.save_png(app->home() / "diff-window.png");
    EXPECT_TRUE(opened) << app->stderr_text();
}
