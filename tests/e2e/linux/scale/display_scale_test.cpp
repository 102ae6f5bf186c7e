// The window at 96 and 192 dpi on a private X display: GLFW reads the scale
// from the X resource Xft.dpi, which xrdb sets before the program starts.
// At 192 dpi the window, its panels and its text are twice as large.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "platform/process.h"
#include "support/linux/e2e_harness.h"
#include "support/temp_dir.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

const e2e::Pixel kAccent{0x00, 0xe5, 0xff};      // the sidebar title
const e2e::Pixel kForeground{0xe4, 0xe7, 0xff};  // the terminal's text

// The runs of screen rows (top, bottom + 1) between x0 and x1 and above
// y1 that hold pixels near `c`.
std::vector<std::pair<int, int>> rows_of(const e2e::Screenshot& s, e2e::Pixel c, int x0, int x1, int y1) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = 0; y <= y1; ++y) {
        const bool on = y < y1 && s.count_near(c, 40, x0, y, x1, y + 1) > 0;
        if (on && start < 0) start = y;
        if (!on && start >= 0) {
            runs.emplace_back(start, y);
            start = -1;
        }
    }
    return runs;
}

struct Measured {
    int window_width = 0;
    e2e::Screenshot::Box title;  // the title's accent pixels in the header
    e2e::Screenshot::Box text;   // the typed line's pixels in the terminal
};

// Runs the program once at `dpi` and measures its window, its title and a
// typed line of capitals.
std::optional<Measured> run_at(int dpi, std::string& why) {
    e2e::XServer::Options xo;
    xo.width = 2800;  // room for the window at twice its size
    xo.height = 1800;
    xo.keep_resources = true;  // xrdb's Xft.dpi outlives its connection
    auto x = e2e::XServer::start(xo, &why);
    if (!x) return std::nullopt;
    test::TempDir dir{"orvane-e2e-scale"};
    const auto resources = dir.path() / "dpi.xrdb";
    std::ofstream(resources) << "Xft.dpi: " << dpi << "\n";
    platform::ProcessOptions po;
    po.env = {{"DISPLAY", x->display()}};
    if (!platform::run_process({"xrdb", "-nocpp", "-merge", resources.string()}, po).success()) {
        why = "xrdb failed";
        return std::nullopt;
    }
    e2e::AppRun::Options o;
    o.env = {{"SHELL", "/bin/bash"}, {"PS1", "$ "}};
    e2e::AppRun app(*x, o);
    if (!app.start() || !app.wait_for_window(std::string("Orvane"), 40s) || !app.focus()) {
        why = "no window: " + app.stderr_text();
        return std::nullopt;
    }
    const int k = dpi / 96;
    // The sidebar's default width is about 260 points; its header row the top 40.
    Measured m;
    e2e::Screenshot shot;
    const bool title = app.wait_for_screen(
        [&](const e2e::Screenshot& s) { return s.count_near(kAccent, 60, 0, 0, 200 * k, 40 * k) > 10; }, 30s, &shot);
    if (!title) {
        why = "no title drawn at " + std::to_string(dpi) + " dpi";
        return std::nullopt;
    }
    app.type("echo MMMMMMMM");
    app.key("Return");
    // The command's line and the line of capitals it printed below it (the
    // terminal runs from 218 points, past the 210-point sidebar, to the
    // right panel at 1000).
    const bool typed = app.wait_for_screen(
        [&](const e2e::Screenshot& s) { return rows_of(s, kForeground, 224 * k, 900 * k, 100 * k).size() >= 2; }, 30s,
        &shot);
    shot.save_png(app.home() / ("scale-" + std::to_string(dpi) + ".png"));
    if (!typed) {
        why = "the typed line is not drawn at " + std::to_string(dpi) + " dpi";
        return std::nullopt;
    }
    m.window_width = shot.width;
    m.title = shot.box_near(kAccent, 60, 0, 0, 200 * k, 40 * k);
    // The printed line of capitals: the second run of rows.
    const auto rows = rows_of(shot, kForeground, 224 * k, 900 * k, 100 * k);
    m.text = shot.box_near(kForeground, 40, 224 * k, rows[1].first, 900 * k, rows[1].second);
    app.close_window();
    app.wait_exit();
    return m;
}

}  // namespace

TEST(DisplayScaleE2E, At192DpiTheWindowAndItsTextAreTwiceAsLarge) {
    ORVANE_E2E_REQUIRE_XVFB();
    std::string why;
    const std::optional<Measured> at96 = run_at(96, why);
    ASSERT_TRUE(at96) << why;
    const std::optional<Measured> at192 = run_at(192, why);
    ASSERT_TRUE(at192) << why;
    EXPECT_EQ(at96->window_width, 1280);
    EXPECT_EQ(at192->window_width, 2560);
    const int title96 = at96->title.y1 - at96->title.y0 + 1, title192 = at192->title.y1 - at192->title.y0 + 1;
    const int text96 = at96->text.y1 - at96->text.y0 + 1, text192 = at192->text.y1 - at192->text.y0 + 1;
    EXPECT_GE(title96, 8);
    EXPECT_NEAR(title192, 2 * title96, 3) << "title " << title96 << " and " << title192 << " pixels high";
    EXPECT_GE(text96, 8);
    EXPECT_NEAR(text192, 2 * text96, 3) << "terminal text " << text96 << " and " << text192 << " pixels high";
    // Where the title starts moves with the scale: the padding grew too.
    EXPECT_NEAR(at192->title.x0, 2 * at96->title.x0, 3);
}
