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

TEST(DiffLines, AHugeDiffKeepsItsFirstLinesAndSaysSo) {
    std::string text;
    for (std::size_t i = 0; i < kDiffMaxLines + 500; ++i) text += "+line " + std::to_string(i) + "\n";
    const DiffLines big = diff_lines(text);
    ASSERT_EQ(big.size(), kDiffMaxLines);
    EXPECT_TRUE(big.capped);
    EXPECT_EQ(big.line(0), "+line 0");
    EXPECT_EQ(big.line(kDiffMaxLines - 1), "+line " + std::to_string(kDiffMaxLines - 1));
    EXPECT_EQ(diff_cap_notice(20000), "diff too large, first 20000 lines shown");

    // Exactly as many lines as are kept: all of them, and no notice.
    text.clear();
    for (std::size_t i = 0; i < kDiffMaxLines; ++i) text += "-x\r\n";
    EXPECT_FALSE(diff_lines(text).capped);

    // A line longer than the cut ends in "…" between whole characters.
    std::string wide = "+";
    for (int i = 0; i < 3000; ++i) wide += "\u00e9";
    const DiffLines cut = diff_lines(wide + "\r\nnext");
    ASSERT_EQ(cut.size(), 2u);
    const std::string_view first = cut.line(0);
    EXPECT_TRUE(first.ends_with("\u2026"));
    EXPECT_LE(first.size(), kDiffMaxLineBytes + 3);
    EXPECT_EQ((first.size() - 3 - 1) % 2, 0u);  // "+" and two-byte characters only
    EXPECT_EQ(cut.line(1), "next");

    // A small diff keeps exactly the lines of the split rule.
    const std::string_view small = "--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\r\n+new\n\n";
    const DiffLines kept = diff_lines(small);
    const auto split = split_diff_lines(small);
    ASSERT_EQ(kept.size(), split.size());
    for (std::size_t i = 0; i < split.size(); ++i) EXPECT_EQ(kept.line(i), split[i]);
    EXPECT_FALSE(kept.capped);
}

// Each line is numbered from its hunk's header: context lines in both files,
// removed lines in the old one, added lines in the new one, headers in none.
TEST(DiffLines, NumbersEachLineFromItsHunk) {
    const DiffLines d = diff_lines(
        "diff --git a/x b/x\nindex 1..2\n--- a/x\n+++ b/x\n@@ -10,3 +20,4 @@ fn\n ctx\n-old\n+new\n+more\n ctx2\n"
        "\\ No newline at end of file\n@@ -40 +51 @@\n-gone\n");
    using N = DiffLineNumbers;
    const std::vector<N> want{{0, 0},  {0, 0},  {0, 0},  {0, 0},  {0, 0}, {10, 20}, {11, 0},
                              {0, 21}, {0, 22}, {12, 23}, {0, 0}, {0, 0}, {40, 0}};
    EXPECT_EQ(d.numbers, want);
    EXPECT_EQ(diff_gutter({10, 20}), "    10     20");
    EXPECT_EQ(diff_gutter({0, 7}), "            7");
}
