// The layout rules of the panels as functions of widths and texts: texts cut
// to their room with "…", a row's items giving way in order, the header's
// toolbar beside its title, and a tab row's texts ending where its badges
// begin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/sidebar_panel.h"
#include "ui/tab_row_model.h"
#include "ui/text_fit.h"

using namespace orvane;
using namespace orvane::ui;

namespace {

// Ten points per character, whatever its size in bytes.
float ten_per_char(std::string_view s) {
    float n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += 10;
    return n;
}

}  // namespace

TEST(FitText, CutsAtTheEndBetweenCharactersAndMarksTheCut) {
    struct Case {
        std::string text;
        float room;
        std::string want;
    } cases[] = {
        {"Orvane", 60, "Orvane"},             // fits exactly
        {"Orvane", 59, "Orva\u2026"},
        {"Orvane", 10, "\u2026"},              // only the mark fits
        {"Orvane", 9, ""},                     // not even the mark
        {"ab cdef", 40, "ab\u2026"},           // no blank before the mark
        {"\u9879\u76ee-\U0001F600x", 40, "\u9879\u76ee-\u2026"},  // 3- and 4-byte characters stay whole
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        const std::string got = fit_text(c.text, c.room, ten_per_char);
        EXPECT_EQ(got, c.want) << c.text << " in " << c.room;
        EXPECT_LE(ten_per_char(got), c.room);
    }
}

// A long toast in a narrow window: lines break at blanks, a word wider than
// the room breaks between characters, and after three lines "…" ends it.
TEST(WrapText, BreaksAtBlanksKeepsToTheRoomAndEndsAfterThreeLines) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        float room;
        Lines want;
    } cases[] = {
        {"short", 100, {"short"}},
        {"Could not enable it: x is not valid", 100, {"Could not", "enable it:", "x is not\u2026"}},
        {"one two three", 70, {"one two", "three"}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"line one\nline two", 200, {"line one", "line two"}},
        {"a b c d e f g h", 30, {"a b", "c d", "e\u2026"}},
        {"1\n2\n3\n4", 100, {"1", "2", "3\u2026"}},
        {"\u9879\u76ee\U0001F600\u9879\u76ee", 20, {"\u9879\u76ee", "\U0001F600\u9879", "\u76ee"}},
        {"", 100, {""}},
    };
    for (const Case& c : cases) {
        const Lines got = wrap_text(c.text, c.room, 3, ten_per_char);
        EXPECT_EQ(got, c.want) << c.text << " in " << c.room;
        for (const auto& line : got) EXPECT_LE(ten_per_char(line), c.room) << line;
    }
}

// A wrapped toast: as many lines as the room needs, of even length, no word
// broken that the room kept whole, and a cut text left as the room cut it.
TEST(WrapTextEvenly, KeepsTheLineCountAndLeavesNoLoneWordUnderALongLine) {
    using Lines = std::vector<std::string>;
    struct Case {
        std::string text;
        float room;
        Lines want;
    } cases[] = {
        {"one two three four five six", 250, {"one two three", "four five six"}},  // not "...five" and "six"
        {"short", 100, {"short"}},
        {"abcdefghij k", 100, {"abcdefghij", "k"}},              // the long word stays whole
        {"a b c d e f g h", 30, {"a b", "c d", "e\u2026"}},       // cut: as wrap_text gives it
    };
    for (const Case& c : cases) {
        const Lines got = wrap_text_evenly(c.text, c.room, 3, ten_per_char);
        EXPECT_EQ(got, c.want) << c.text << " in " << c.room;
        EXPECT_EQ(got.size(), wrap_text(c.text, c.room, 3, ten_per_char).size()) << c.text;
    }
}

TEST(ShrinkToFit, TheNamedItemsGiveWayInOrder) {
    const std::vector<std::size_t> order{2, 3};
    EXPECT_EQ(shrink_to_fit({10, 50, 70, 60}, order, 200), (std::vector<float>{10, 50, 70, 60}));
    EXPECT_EQ(shrink_to_fit({10, 50, 70, 60}, order, 150), (std::vector<float>{10, 50, 30, 60}));
    EXPECT_EQ(shrink_to_fit({10, 50, 70, 60}, order, 100), (std::vector<float>{10, 50, 0, 40}));
    // Items not named never shrink, even when the sum still does not fit.
    EXPECT_EQ(shrink_to_fit({10, 50, 70, 60}, order, 20), (std::vector<float>{10, 50, 0, 0}));
}

TEST(HeaderLayout, TheToolbarNeverCoversTheTitleNorLeavesThePanel) {
    // "+", "⚙", the release button ("⬆ 1.2.3" or "⬆"), "⟳" and "⇅", as the
    // toolkit's default font measures them.
    const std::vector<ToolbarItemWidth> without{{21, 21}, {22, 22}, {21, 21}, {23, 23}};
    const std::vector<ToolbarItemWidth> with{{21, 21}, {22, 22}, {56, 22}, {21, 21}, {23, 23}};
    const float title = 48, spacing = 8;
    for (const auto* items : {&without, &with})
        for (float width = 150; width <= 420; width += 1) {
            const HeaderLayout l = layout_header(0, width, title, *items, spacing);
            ASSERT_EQ(l.item_left.size(), items->size());
            const float title_end = 10 + l.title_room;
            float right = width;
            for (std::size_t i = 0; i < items->size(); ++i) {
                const float w = l.compact[i] ? (*items)[i].compact : (*items)[i].full;
                EXPECT_LE(l.item_left[i] + w, right) << width << " item " << i;  // no overlap, inside the panel
                EXPECT_GE(l.item_left[i], title_end) << width << " item " << i;   // never over the title
                right = l.item_left[i];
            }
            // The first item keeps its 6 px margin, the title its whole width
            // whenever the row has room for both.
            if (l.title_room == title) EXPECT_FLOAT_EQ(l.item_left[0], width - 6 - 21);
        }
    // The release button shortens to "⬆" before the title gives way: at the
    // default width the title keeps its whole width.
    const HeaderLayout at210 = layout_header(0, 210, title, with, spacing);
    EXPECT_EQ(at210.title_room, title);
    EXPECT_TRUE(at210.compact[2]);
    EXPECT_EQ(layout_header(0, 400, title, with, spacing).title_room, title);
    // At the panel's minimum width the release button shows "⬆" alone.
    EXPECT_TRUE(layout_header(0, 150, title, with, spacing).compact[2]);
}

TEST(BadgeLayout, RowTextsEndBeforeTheBadgesBegin) {
    const float x0 = 0, x1 = 200;
    BadgeTextWidths w;
    w.idle = 12, w.done = 9;
    // No badge: the texts reach 14 + 4 px before the right edge.
    BadgeLayout none = layout_badges(x1, ActivityState::NotRunning, RowMark::None, w);
    EXPECT_TRUE(none.badges.empty());
    EXPECT_FLOAT_EQ(row_text_room(x0, none), 200 - 14 - 4 - 18);

    w.ports = 17, w.hint = 11;
    const BadgeLayout all = layout_badges(x1, ActivityState::Working, RowMark::Bell, w);
    ASSERT_EQ(all.badges.size(), 4u);
    EXPECT_EQ(all.badges[0].kind, BadgeKind::ClaudeIcon);
    EXPECT_FLOAT_EQ(all.badges[0].x, 186);
    EXPECT_EQ(all.badges[1].kind, BadgeKind::Ports);
    EXPECT_FLOAT_EQ(all.badges[1].x, 166);
    EXPECT_EQ(all.badges[2].kind, BadgeKind::Bell);
    EXPECT_FLOAT_EQ(all.badges[2].x, 166 - 17 - 6);
    EXPECT_EQ(all.badges[3].kind, BadgeKind::Hint);
    EXPECT_FLOAT_EQ(all.left, 143 - 14 - 11);  // the hint's left end
    EXPECT_FLOAT_EQ(row_text_room(x0, all), all.left - 4 - 18);
    for (const BadgePlace& b : all.badges) EXPECT_GT(b.x, 18 + row_text_room(x0, all));

    // A row too narrow for its badges leaves the texts no room at all.
    EXPECT_EQ(row_text_room(x0, layout_badges(60, ActivityState::Waiting, RowMark::Done, w)), 0);
}
