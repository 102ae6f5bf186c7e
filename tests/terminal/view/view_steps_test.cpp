#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include "support/wine.h"
#include "support/headless_gui.h"
#include "terminal/engine/processor.h"
#include "terminal/fonts/glyph_cache.h"
#include "terminal/fonts/texture_sink.h"
#include "terminal/view/mouse_report.h"
#include "terminal/view/terminal_view.h"

using namespace orvane;
using namespace orvane::view;

namespace {

class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> content;
    std::optional<std::string> text() override { return content; }
    void set_text(const std::string& t) override { content = t; }
    bool has_image() override { return false; }
};

// A tab without a shell: the engine, the shared record and an input queue
// whose other end the test reads.
class ViewStepsTest : public ::testing::Test {
protected:
    InputQueue queue = make_input_queue();
    TabSession tab;
    float carry = 0;
    FakeClipboard clipboard;
    platform::InputEvents input;
    std::optional<TerminalViewContext> ctx;

    void SetUp() override {
        tab.terminal = std::make_shared<FairLocked<term::Terminal>>(term::Dimensions{20, 3}, 100);
        tab.shared = make_shared_cell<TabShared>();
        tab.input_tx = queue.sender;
        queue.sender.release();
        ctx.emplace(TerminalViewContext{tab, {}, {}, palettes[0], 14, 1, true, true, false, carry, &clipboard, input});
        // Ten lines: seven of them scrolled into history.
        term::Processor p;
        auto t = tab.terminal->lock();
        for (int i = 0; i < 10; ++i) p.advance(*t, "line " + std::to_string(i) + "\r\n");
    }
    // Everything written to the shell, one entry per write.
    std::vector<std::string> written() {
        tab.input_tx.release();
        std::vector<std::string> out;
        while (auto b = queue.receiver.recv()) out.push_back(*b);
        return out;
    }
    term::Modes modes() { return tab.terminal->lock()->modes(); }
};

// Cells of 10 by 17 points from (8, 8): the grid of the tab.
const GridGeometry kGeo{ImVec2(8, 8), 10, 17};
const GridSize kGrid{20, 3};

}  // namespace

TEST_F(ViewStepsTest, TypingReturnsToTheLiveScreenAndClearsTheSelection) {
    {
        auto t = tab.terminal->lock();
        t->scroll_display(4);
        t->start_selection(term::SelectionType::Simple, term::Point{-2, 0}, term::Side::Left);
    }
    // The wheel scrolls but leaves the selection alone.
    input.push_wheel(0, -1, 10, 10);  // one notch towards newer lines: three lines
    view_wheel_step(*ctx, kGeo, kGrid, modes());
    EXPECT_EQ(tab.terminal->lock()->display_offset(), 1u);
    EXPECT_TRUE(tab.terminal->lock()->selection());

    input.clear();
    input.push_text(U'a', 0);
    input.push_drop({"/tmp/x y", "/tmp/z"}, 1, 1);
    view_keyboard_step(*ctx, modes());
    EXPECT_EQ(tab.terminal->lock()->display_offset(), 0u);
    EXPECT_FALSE(tab.terminal->lock()->selection());
    EXPECT_EQ(written(), (std::vector<std::string>{"a", "\"/tmp/x y\" \"/tmp/z\""}));
    // The writes went through write_to_tab: one typed character and the 19 of the paths.
    EXPECT_EQ(read_shared(tab.shared).unsent_chars, 20u);
}

TEST_F(ViewStepsTest, WheelOnTheAlternateScreenSendsCursorKeysInTheProgramsForm) {
    term::Processor p;
    p.advance(*tab.terminal->lock(), "\x1b[?1049h");
    input.push_wheel(0, 1, 10, 10);
    view_wheel_step(*ctx, kGeo, kGrid, modes());
    // less, man and htop ask for application cursor keys.
    p.advance(*tab.terminal->lock(), "\x1b[?1h");
    input.push_wheel(0, -1, 10, 10);
    view_wheel_step(*ctx, kGeo, kGrid, modes());
    std::vector<std::string> expected(3, "\x1b[A");
    expected.insert(expected.end(), 3, "\x1bOB");
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(tab.terminal->lock()->display_offset(), 0u);
}

// A program that tracks the mouse gets the wheel as mouse reports, one per
// notch over the pointer's cell (the third column of the second row here),
// on either screen; without tracking the alternate screen gets cursor keys.
TEST_F(ViewStepsTest, WheelIsReportedToAProgramThatTracksTheMouse) {
    term::Processor p;
    p.advance(*tab.terminal->lock(), "\x1b[?1049h\x1b[?1000h\x1b[?1006h");
    input.push_wheel(0, 2, 30, 30, platform::mods::Control);
    view_wheel_step(*ctx, kGeo, kGrid, modes());
    input.clear();
    p.advance(*tab.terminal->lock(), "\x1b[?1006l\x1b[?1000l\x1b[?1003h");
    input.push_wheel(0, -1, 30, 30);
    view_wheel_step(*ctx, kGeo, kGrid, modes());
    input.clear();
    p.advance(*tab.terminal->lock(), "\x1b[?1049l");
    input.push_wheel(0, -1, 30, 30);
    view_wheel_step(*ctx, kGeo, kGrid, modes());
    input.clear();
    p.advance(*tab.terminal->lock(), "\x1b[?1049h\x1b[?1003l");
    input.push_wheel(0, 1, 30, 30);
    view_wheel_step(*ctx, kGeo, kGrid, modes());
    std::vector<std::string> expected(2, "\x1b[<80;3;2M");
    expected.insert(expected.end(), 2, "\x1b[Ma#\"");
    expected.insert(expected.end(), 3, "\x1b[A");
    EXPECT_EQ(written(), expected);
    EXPECT_EQ(tab.terminal->lock()->display_offset(), 0u) << "a reported wheel does not scroll the history";
    EXPECT_EQ(read_shared(tab.shared).unsent_chars, 0u);
}

TEST(WheelReport, EveryEncodingAndModifier) {
    namespace m = platform::mods;
    struct Case {
        term::MouseEncoding encoding;
        bool away;
        int mods;
        std::uint32_t column, row;
        const char* bytes;
    };
    using E = term::MouseEncoding;
    const Case cases[] = {
        {E::Sgr, true, 0, 0, 0, "\x1b[<64;1;1M"},
        {E::Sgr, false, 0, 9, 4, "\x1b[<65;10;5M"},
        {E::Sgr, true, m::Shift, 0, 0, "\x1b[<68;1;1M"},
        {E::Sgr, true, m::Alt, 0, 0, "\x1b[<72;1;1M"},
        {E::Sgr, false, m::Control, 0, 0, "\x1b[<81;1;1M"},
        {E::Sgr, false, m::Shift | m::Alt | m::Control, 299, 99, "\x1b[<93;300;100M"},
        {E::Sgr, true, m::Super | m::NumLock, 0, 0, "\x1b[<64;1;1M"},
        {E::Urxvt, true, 0, 0, 0, "\x1b[96;1;1M"},
        {E::Urxvt, false, m::Control | m::Shift, 249, 9, "\x1b[117;250;10M"},
        {E::Default, true, 0, 0, 0, "\x1b[M`!!"},
        {E::Default, false, m::Alt, 2, 1, "\x1b[Mi#\""},
        {E::Default, true, 0, 222, 0, "\x1b[M`\xff!"},
        {E::Default, true, 0, 400, 0, "\x1b[M`\xff!"},
        {E::Utf8, true, 0, 0, 0, "\x1b[M`!!"},
        {E::Utf8, false, m::Control, 99, 0, "\x1b[Mq\xc2\x84!"},
        {E::Utf8, true, 0, 3000, 0, "\x1b[M`\xdf\xbf!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheel_report(c.away, c.mods, c.column, c.row, c.encoding), c.bytes)
            << int(c.encoding) << " " << c.away << " " << c.mods << " " << c.column;
}

TEST_F(ViewStepsTest, KeysTypedOnTheAlternateScreenAreUnsentOnlyWhileClaudeRunsInTheTab) {
    term::Processor p;
    p.advance(*tab.terminal->lock(), "\x1b[?1049h");
    // A pager or an editor reads each key at once.
    input.push_text(U'q', 0);
    view_keyboard_step(*ctx, modes());
    EXPECT_EQ(read_shared(tab.shared).unsent_chars, 0u);
    // Claude Code's prompt on the alternate screen holds what was typed.
    ctx->claude_running = true;
    for (char32_t c : {U'h', U'i'}) {
        input.clear();
        input.push_text(c, 0);
        view_keyboard_step(*ctx, modes());
    }
    EXPECT_EQ(read_shared(tab.shared).unsent_chars, 2u);
    input.clear();
    input.push_key(GLFW_KEY_ENTER, 0, platform::KeyAction::Press, 0);
    view_keyboard_step(*ctx, modes());
    EXPECT_EQ(read_shared(tab.shared).unsent_chars, 0u);
    // Back at the prompt, typing counts whoever runs.
    ctx->claude_running = false;
    p.advance(*tab.terminal->lock(), "\x1b[?1049l");
    input.clear();
    input.push_text(U'l', 0);
    view_keyboard_step(*ctx, modes());
    EXPECT_EQ(read_shared(tab.shared).unsent_chars, 1u);
    EXPECT_EQ(written(), (std::vector<std::string>{"q", "h", "i", "\r", "l"}));
}

TEST_F(ViewStepsTest, CopyWithAndWithoutASelection) {
    // Nothing selected: Ctrl+C reaches the shell.
    input.push_key(GLFW_KEY_C, 0, platform::KeyAction::Press, GLFW_MOD_CONTROL);
    view_keyboard_step(*ctx, modes());
    // A selection with text: copied, nothing sent, no selection left.
    {
        auto t = tab.terminal->lock();
        t->start_selection(term::SelectionType::Simple, term::Point{0, 0}, term::Side::Left);
        t->update_selection(term::Point{0, 5}, term::Side::Right);
    }
    input.clear();
    input.push_key(GLFW_KEY_C, 0, platform::KeyAction::Press, GLFW_MOD_CONTROL);
    view_keyboard_step(*ctx, modes());
    EXPECT_EQ(clipboard.content, "line 8");
    EXPECT_FALSE(tab.terminal->lock()->selection());
    EXPECT_EQ(written(), (std::vector<std::string>{"\x03"}));
}

TEST_F(ViewStepsTest, CopySelectionWithoutAClipboardDropsTheText) {
    {
        auto t = tab.terminal->lock();
        t->start_selection(term::SelectionType::Simple, term::Point{0, 0}, term::Side::Left);
        t->update_selection(term::Point{0, 3}, term::Side::Right);
    }
    EXPECT_FALSE(copy_selection(tab, nullptr));
    EXPECT_FALSE(tab.terminal->lock()->selection());
}

TEST_F(ViewStepsTest, ResizeFollowsTheGridAndAlwaysResizesTheConsole) {
    if (orvane::test::under_wine()) GTEST_SKIP() << "Wine stubs ResizePseudoConsole";
    std::string error;
    auto pair = platform::open_pty(platform::PtySize{30, 120}, error);
    ASSERT_TRUE(pair) << error;
    tab.pty_master = std::move(pair->master);
    tab.cols = 120;
    tab.rows = 30;
    // The engine already has 20 by 3 (another tab showed that size before).
    view_resize_step(tab, GridSize{20, 3});
    EXPECT_EQ(tab.cols, 20u);
    EXPECT_EQ(tab.rows, 3u);
    auto size = tab.pty_master->size();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->cols, 20);
    EXPECT_EQ(size->rows, 3);

    view_resize_step(tab, GridSize{40, 10});
    EXPECT_EQ(tab.terminal->lock()->columns(), 40u);
    EXPECT_EQ(tab.terminal->lock()->screen_lines(), 10u);
    EXPECT_EQ(tab.pty_master->size()->cols, 40);

    // An unchanged size touches nothing, even when the console differs.
    tab.pty_master->resize(platform::PtySize{5, 5});
    view_resize_step(tab, GridSize{40, 10});
    EXPECT_EQ(tab.pty_master->size()->cols, 5);
}

namespace {

// The whole view on a window-less toolkit context: frames with the pointer
// moved and the primary or secondary button held, as a person clicks.
class ViewMouseTest : public ViewStepsTest {
protected:
    std::unique_ptr<orvane::test::HeadlessGui> gui;
    CellSize cell;

    void SetUp() override {
        ViewStepsTest::SetUp();
        gui = std::make_unique<orvane::test::HeadlessGui>(400, 200);
        fonts::use_texture_sink(std::make_unique<fonts::MemoryTextureSink>());
        fonts::glyph_cache().set_fonts(fonts::build_font_definitions(std::nullopt, fonts::SystemFonts{}));
        cell = cell_size(14);
        ctx->region_min = ImVec2(0, 0);
        ctx->region_max = ImVec2(8 + 20 * cell.cw + 8 + 1, 8 + 3 * cell.ch + 8 + 1);
        term::Processor p;
        p.advance(*tab.terminal->lock(), "\x1b[2J\x1b[Hhello world");
    }
    void TearDown() override {
        fonts::use_texture_sink(std::make_unique<fonts::MemoryTextureSink>());
        gui.reset();
    }
    // The middle of a cell of the live screen.
    ImVec2 at(int column, int row) { return ImVec2(8 + (column + 0.25f) * cell.cw, 8 + (row + 0.5f) * cell.ch); }
    void frame(ImVec2 p, int button = -1) {
        gui->pointer(p.x, p.y, button);
        input.clear();
        gui->frame([&] { terminal_view(*ctx); }, true, 400);
    }
    void click(ImVec2 p, int button = 0) {
        frame(p, button);
        frame(p);
    }
    std::string selected() {
        auto t = tab.terminal->lock();
        return t->selection() ? t->selection_text() : std::string("<none>");
    }
};

}  // namespace

TEST_F(ViewMouseTest, DoubleClickSelectsTheWordAndAnyLaterClickClearsIt) {
    frame(at(8, 0));
    click(at(8, 0));
    click(at(8, 0));
    EXPECT_EQ(selected(), "world");
    // A third click at once (the toolkit counts it as a triple click) is a
    // plain click all the same.
    click(at(8, 0));
    EXPECT_EQ(selected(), "<none>");

    click(at(1, 0));
    click(at(1, 0));
    EXPECT_EQ(selected(), "hello");
    for (int i = 0; i < 30; ++i) frame(at(1, 0));  // half a second: beyond the double-click time
    click(at(1, 0));
    EXPECT_EQ(selected(), "<none>");
}

TEST_F(ViewMouseTest, DragSelectsFromWhereTheButtonWentDown) {
    frame(at(0, 0));
    frame(at(0, 0), 0);
    for (int c = 1; c <= 4; ++c) frame(at(c, 0), 0);
    frame(ImVec2(at(4, 0).x + cell.cw * 0.5f, at(4, 0).y), 0);
    EXPECT_EQ(selected(), "hello");
    frame(at(4, 0));
    EXPECT_EQ(selected(), "hello") << "releasing the button keeps the selection";
}

TEST_F(ViewMouseTest, SecondaryClickCopiesTheSelectionElsePastes) {
    click(at(1, 0));
    click(at(1, 0));
    ASSERT_EQ(selected(), "hello");
    click(at(1, 0), 1);
    EXPECT_EQ(clipboard.content, "hello");
    EXPECT_EQ(selected(), "<none>");

    clipboard.content = "ls\n";
    click(at(1, 0), 1);
    EXPECT_EQ(written(), (std::vector<std::string>{"ls\r"}));
}
