// The left panel and the command palette with the real program on a private
// X display: tab rows counted by their colour stripes at the panel's left edge.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/linux/bash_tab.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

// Tab rows are 46 px high with a 30 px stripe at x 6..9; counts the runs of
// stripe-coloured pixels down column 7 of the panel below the header.
int stripe_runs(const e2e::Screenshot& s) {
    const e2e::Pixel bg = s.at(7, s.height - 5);  // the panel's fill below the rows
    auto differs = [&](e2e::Pixel p) {
        return std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 30;
    };
    int runs = 0, len = 0;
    for (int y = 30; y < s.height - 5; ++y) {
        if (differs(s.at(7, y))) {
            ++len;
        } else {
            if (len >= 20) ++runs;
            len = 0;
        }
    }
    return runs;
}

class WorkspaceE2E : public e2e::BashTabTest {
protected:
    void SetUp() override {
        start();
        if (!started()) return;
        ASSERT_TRUE(app->wait_for_screen([](const e2e::Screenshot& s) { return stripe_runs(s) == 1; }, 40s))
            << app->stderr_text();
    }
};

}  // namespace

TEST_F(WorkspaceE2E, CtrlShiftTOpensASecondTabRow) {
    ASSERT_TRUE(app->key("ctrl+shift+t"));
    e2e::Screenshot last;
    EXPECT_TRUE(app->wait_for_screen([](const e2e::Screenshot& s) { return stripe_runs(s) == 2; }, 10s, &last));
    last.save_png(app->home() / "two-tabs.png");
}

TEST_F(WorkspaceE2E, ThePaletteRunsTheChosenCommand) {
    const e2e::Screenshot before = app->screenshot();
    ASSERT_TRUE(app->key("ctrl+shift+p"));
    e2e::Screenshot open;
    ASSERT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return s.rgb != before.rgb; }, 10s, &open));
    ASSERT_TRUE(app->type("new tab"));
    // The query is in once the palette has redrawn and the frames stopped.
    ASSERT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return s.rgb != open.rgb; }));
    ASSERT_TRUE(app->wait_until_quiet(300ms, 10s));
    ASSERT_TRUE(app->key("Return"));
    e2e::Screenshot last;
    EXPECT_TRUE(app->wait_for_screen([](const e2e::Screenshot& s) { return stripe_runs(s) == 2; }, 10s, &last));
    last.save_png(app->home() / "palette-new-tab.png");
}

TEST_F(WorkspaceE2E, AQuickRightClickOpensTheRowMenuWithoutFurtherInput) {
    // A tap-like click (press and release within one frame) must still show
    // the menu it opens: the toolkit measures a new popup hidden for a frame.
    const int x = 100, y = 80;  // inside the first tab row
    ASSERT_TRUE(app->move_mouse(x, y));
    ASSERT_TRUE(app->wait_until_quiet(500ms, 10s));
    const e2e::Screenshot before = app->screenshot();
    ASSERT_TRUE(before.valid());
    auto changed = [&](const e2e::Screenshot& s) {
        int n = 0;
        for (int py = y + 10; py < y + 120 && py < s.height; ++py)
            for (int px = x + 10; px < x + 150 && px < s.width; ++px) {
                const e2e::Pixel a = s.at(px, py), b = before.at(px, py);
                n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
            }
        return n > 200;
    };
    ASSERT_TRUE(app->click(x, y, 3));
    e2e::Screenshot last;
    EXPECT_TRUE(app->wait_for_screen(changed, 5s, &last));
    last.save_png(app->home() / "row-menu.png");
}
