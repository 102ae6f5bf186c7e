// What the terminal view paints, read back from screenshots of the real
// program: double-size lines, the reverse-video screen, combining marks
// over their base, and block glyphs that tile without seams. Each test keeps
// its screenshot in the build tree (e2e-artefacts/) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/bash_tab.h"

using namespace orvane;
using namespace std::chrono_literals;

namespace {

const e2e::Pixel kForeground{0xe4, 0xe7, 0xff};  // Neon foreground
const e2e::Pixel kRed{0xff, 0x2e, 0x63};         // Neon ANSI red

// Red text on the dark background, antialiased edges included.
bool reddish(e2e::Pixel p) { return p.r > 100 && p.r - p.g > 50; }

int count_reddish(const e2e::Screenshot& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += reddish(s.at(x, y));
    return n;
}

// The box around the red pixels in `after` that were not red in `before`.
struct Box {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
Box appeared(const e2e::Screenshot& before, const e2e::Screenshot& after) {
    Box a;
    for (int y = 0; y < after.height && y < before.height; ++y)
        for (int x = 0; x < after.width && x < before.width; ++x)
            if (reddish(after.at(x, y)) && !reddish(before.at(x, y))) {
                ++a.count;
                a.x0 = std::min(a.x0, x);
                a.y0 = std::min(a.y0, y);
                a.x1 = std::max(a.x1, x);
                a.y1 = std::max(a.y1, y);
            }
    return a;
}

class PaintingE2E : public e2e::BashTabTest {
protected:
    void SetUp() override {
        start();
        if (!started()) return;
        ASSERT_TRUE(app->wait_for_screen([](const e2e::Screenshot& s) { return s.count_near(kForeground, 20) > 20; }, 15s))
            << app->stderr_text();
        ASSERT_TRUE(app->wait_until_quiet(300ms, 15s));
    }

    // Types a printf of `format` (bash's escapes) and returns the box of the
    // red pixels it added; the screenshot goes to the artefacts as `name`.
    Box print_red(const std::string& format, const std::string& name, int min_pixels = 10) {
        const e2e::Screenshot before = app->screenshot();
        EXPECT_TRUE(app->type("printf '" + format + "'"));
        EXPECT_TRUE(app->key("Return"));
        e2e::Screenshot after;
        EXPECT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return appeared(before, s).count >= min_pixels; },
                                         10s, &after))
            << name;
        app->wait_until_quiet(300ms, 5s);
        after = app->screenshot();
        keep(after, name);
        last = after;
        return appeared(before, after);
    }

    void keep(const e2e::Screenshot& s, const std::string& name) {
        const std::filesystem::path dir = ORVANE_E2E_ARTEFACTS;
        std::filesystem::create_directories(dir);
        s.save_png(dir / (name + ".png"));
    }

    e2e::Screenshot last;
};

}  // namespace

TEST_F(PaintingE2E, DoubleWidthAndDoubleHeightLines) {
    const Box single = print_red("\\e[31mHH\\e[0m\\n", "lines-single");
    const Box wide = print_red("\\e#6\\e[31mHH\\e[0m\\n", "lines-double-width");
    const Box tall = print_red("\\e#3\\e[31mHH\\e[0m\\n\\e#4\\e[31mHH\\e[0m\\n", "lines-double-height");
    ASSERT_GT(single.count, 0);
    // Twice as wide on both kinds; the height doubles only across the two halves.
    EXPECT_NEAR(double(wide.width()) / single.width(), 2.0, 0.35) << single.width() << " " << wide.width();
    EXPECT_NEAR(double(wide.height()) / single.height(), 1.0, 0.2);
    EXPECT_NEAR(double(tall.width()) / single.width(), 2.0, 0.35);
    EXPECT_NEAR(double(tall.height()) / single.height(), 2.0, 0.35) << single.height() << " " << tall.height();
    // The two halves join: no row inside the tall box is free of red.
    for (int y = tall.y0; y <= tall.y1; ++y)
        EXPECT_GT(count_reddish(last, tall.x0, y, tall.x1 + 1, y + 1), 0) << "row " << y;
}

TEST_F(PaintingE2E, ReverseVideoPaintsTheForegroundBehindTheText) {
    // A point inside the terminal area, below the prompt.
    auto light = [](const e2e::Screenshot& s) {
        const e2e::Pixel p = s.at(s.width * 45 / 100, s.height * 60 / 100);
        return p.r + p.g + p.b > 400;
    };
    ASSERT_FALSE(light(app->screenshot()));
    ASSERT_TRUE(app->type("printf '\\e[?5h'"));
    ASSERT_TRUE(app->key("Return"));
    e2e::Screenshot after;
    EXPECT_TRUE(app->wait_for_screen(light, 10s, &after));
    keep(after, "reverse-video");
    ASSERT_TRUE(app->type("printf '\\e[?5l'"));
    ASSERT_TRUE(app->key("Return"));
    EXPECT_TRUE(app->wait_for_screen([&](const e2e::Screenshot& s) { return !light(s); }));
}

TEST_F(PaintingE2E, CombiningMarksSitOverTheirBase) {
    const Box plain = print_red("\\e[31me\\e[0m\\n", "combining-base");
    const Box marked = print_red("\\e[31me\\xcc\\x81\\e[0m\\n", "combining-acute");
    ASSERT_GT(plain.count, 0);
    // The accent adds height above the e and stays within its columns.
    EXPECT_LT(marked.y1 - marked.y0, 3 * plain.height());
    EXPECT_GT(marked.height(), plain.height());
    EXPECT_GE(marked.x0, plain.x0 - 1) << "the accent reaches into the cell on the left";
    EXPECT_LE(marked.x1, plain.x1 + 2);
}

TEST_F(PaintingE2E, BlockGlyphsTileWithoutSeams) {
    struct Glyph {
        const char* bytes;  // as printf writes them
        const char* name;
    };
    for (const Glyph& g : {Glyph{"\\xe2\\x96\\x88", "blocks-full"}, Glyph{"\\xe2\\x96\\x80", "blocks-upper-half"},
                           Glyph{"\\xe2\\x94\\x80", "blocks-line"}}) {
        std::string row = "\\e[31m";
        for (int i = 0; i < 12; ++i) row += g.bytes;
        const std::string name = g.name;
        const Box b = print_red(row + "\\e[0m\\n", name, 40);
        ASSERT_GT(b.count, 0) << name;
        // Every pixel of the row's box is red: no seam between two cells.
        EXPECT_EQ(last.count_near(kRed, 8, b.x0, b.y0, b.x1 + 1, b.y1 + 1), b.width() * b.height()) << name;
        EXPECT_GT(b.width(), 12 * 5) << name;
    }
}
