// The screen copies the view paints from, and how the GUI gets one without
// queueing behind the reader for the engine lock.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "terminal/engine/processor.h"
#include "terminal/pty/screen_copy.h"
#include "terminal/pty/tab_session.h"

using namespace orvane;

namespace {

std::string first_row(const ScreenCopy& s) {
    std::string out;
    for (const term::Cell& c : s.row_cells(0))
        if (c.ch != U' ') out += static_cast<char>(c.ch);
    return out;
}

// A thread that holds the tab's engine lock, as the reader does during a
// chunk, and runs steps under it when told to.
class LockHolder {
public:
    explicit LockHolder(TerminalHandle t) : thread_([this, t] {
        auto guard = t->lock();
        std::unique_lock g(m_);
        held_ = true;
        cv_.notify_all();
        for (;;) {
            cv_.wait(g, [&] { return step_ || stop_; });
            if (!step_) return;
            step_(*guard);
            step_ = nullptr;
            cv_.notify_all();
        }
    }) {
        std::unique_lock g(m_);
        cv_.wait(g, [&] { return held_; });
    }
    // Runs f on the holder's thread, the lock still held.
    void run(std::function<void(term::Terminal&)> f) {
        std::unique_lock g(m_);
        step_ = std::move(f);
        cv_.notify_all();
        cv_.wait(g, [&] { return !step_; });
    }
    ~LockHolder() {
        {
            std::lock_guard g(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false, stop_ = false;
    std::function<void(term::Terminal&)> step_;
    std::thread thread_;
};

class LatestScreen : public testing::Test {
protected:
    LatestScreen() {
        tab.terminal = std::make_shared<FairLocked<term::Terminal>>(term::Dimensions{20, 4}, 100);
    }
    void feed(term::Terminal& t, std::string_view bytes) { proc.advance(t, bytes); }
    TabSession tab;
    term::Processor proc;
};

}  // namespace

TEST(ScreenCopy, HoldsVisibleRowsMarksLineSizesAndState) {
    term::Terminal t(term::Dimensions{10, 3}, 100);
    term::Processor p;
    p.advance(t, "e\xcc\x81x\r\n\x1b#6wide\r\n\x1b[7mz");
    t.start_selection(term::SelectionType::Simple, term::Point{0, 0}, term::Side::Left);
    t.update_selection(term::Point{0, 1}, term::Side::Right);
    ScreenCopy c;
    copy_screen(t, c);
    ASSERT_EQ(c.rows.size(), 3u);
    EXPECT_EQ(c.columns, 10u);
    EXPECT_EQ(c.row_cells(0)[0].ch, U'e');
    EXPECT_EQ(c.zero_width_at(0, 0), std::u32string_view(U"\u0301"));
    EXPECT_TRUE(c.zero_width_at(0, 1).empty());
    EXPECT_EQ(c.rows[1].size, term::LineSize::DoubleWidth);
    EXPECT_TRUE(c.row_cells(2)[0].flags & term::flags::Inverse);
    EXPECT_EQ(c.cursor.point.line, 2);
    ASSERT_TRUE(c.selection);
    EXPECT_EQ(c.selection->end.column, 1u);

    // A second copy into the same storage holds only the new screen.
    term::Terminal blank(term::Dimensions{4, 2}, 0);
    copy_screen(blank, c);
    EXPECT_EQ(c.rows.size(), 2u);
    EXPECT_EQ(c.cells.size(), 8u);
    EXPECT_TRUE(c.zero_width.empty());
    EXPECT_FALSE(c.selection);
}

TEST_F(LatestScreen, WhileTheReaderHoldsTheLockTheLastCopyShowsUntilTheReaderLeavesOne) {
    feed(*tab.terminal->lock(), "a");
    EXPECT_EQ(first_row(latest_screen(tab)), "a");
    {
        LockHolder reader(tab.terminal);
        reader.run([&](term::Terminal& t) { feed(t, "b"); });
        // Does not wait for the lock: the last frame's copy.
        EXPECT_EQ(first_row(latest_screen(tab)), "a");
        reader.run([&](term::Terminal& t) { tab.screen->offer_if_asked(t); });
        EXPECT_EQ(first_row(latest_screen(tab)), "ab");
        // Nothing more was asked for after the copy was taken.
        reader.run([&](term::Terminal& t) {
            feed(t, "c");
            tab.screen->offer_if_asked(t);
        });
        EXPECT_EQ(first_row(latest_screen(tab)), "ab");
    }
    EXPECT_EQ(first_row(latest_screen(tab)), "abc");
}

TEST_F(LatestScreen, ACopyLeftBeforeTheGuiCopiedItselfIsNeverShownLater) {
    feed(*tab.terminal->lock(), "a");
    latest_screen(tab);
    tab.screen->ask();
    {
        auto t = tab.terminal->lock();
        tab.screen->offer_if_asked(*t);  // holds "a"
        feed(*t, "b");
    }
    EXPECT_EQ(first_row(latest_screen(tab)), "ab");
    LockHolder reader(tab.terminal);
    EXPECT_EQ(first_row(latest_screen(tab)), "ab");
}
