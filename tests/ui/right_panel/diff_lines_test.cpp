// Splitting and colouring the diff window's lines.
#include <gtest/gtest.h>

#include "ui/diff_window.h"

using namespace orvane;
using namespace orvane::ui;

TEST(DiffLineColor, RulesInOrder) {
    const std::size_t saved = active_palette();
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        set_active_palette(i);
        const Palette& p = palettes[i];
        const Rgba context = scaled(p.foreground, 0.8f);
        ASSERT_EQ(context.a, 204);
        struct Case {
            std::string_view line;
            Rgba color;
        } cases[] = {
            {"+++ b/src/main.cpp", p.muted},
            {"--- a/src/main.cpp", p.muted},
            {"+++", p.muted},
            {"---", p.muted},
            {"++", p.success},  // the header rule needs more than two bytes
            {"--", p.danger},
            {"+added", p.success},
            {"+", p.success},
            {"-", p.danger},
            {"-removed", p.danger},
            {"@@ -1,3 +1,4 @@ fn", p.accent},
            {"@", context},
            {" context", context},
            {"", context},
            {"diff --git a/x b/x", context},
            {"\\ No newline at end of file", context},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": '" + std::string(c.line) + "'");
            EXPECT_EQ(diff_line_color(c.line), c.color);
        }
    }
    set_active_palette(saved);
}

TEST(SplitDiffLines, LineFeedsCarriageReturnsAndTheLastLine) {
    using V = std::vector<std::string_view>;
    struct Case {
        std::string_view text;
        V lines;
    } cases[] = {
        {"", V{}},
        {"a", V{"a"}},
        {"a\n", V{"a"}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"a\n\nb", V{"a", "", "b"}},
        {"\n", V{""}},
        {"\n\n", V{"", ""}},
        {"a\rb\n", V{"a\rb"}},  // only a carriage return that ends a line goes
        {"x\r", V{"x"}},
        {"(no textual diff)", V{"(no textual diff)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(split_diff_lines(c.text), c.lines);
    }
}

TEST(DiffWindowTitle, IsTheDeltaAndThePathAsGiven) {
    EXPECT_EQ(diff_window_title("src/a.cpp"), "\u0394 src/a.cpp");
    EXPECT_EQ(diff_window_title("odd###name%s"), "\u0394 odd###name%s");
}
