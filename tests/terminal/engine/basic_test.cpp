/*
 * Feeds each text case to a fresh 10-column, 4-row Engine and compares the resulting screen and
 * cursor with the case's expected ones, naming each generated test after the case's own name
 * field.
 */
#include <gtest/gtest.h>

#include "terminal/engine/fixture.h"

namespace orvane::term::testing {
namespace {

struct ScreenCase {
    const char* name;
    const char* input;
    const char* screen;
    Point cursor;
};

class BasicScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(BasicScreen, GivesScreenAndCursor) {
    const ScreenCase& c = GetParam();
    Engine e(10, 4);
    e.feed(c.input);
    EXPECT_EQ(e.screen(), c.screen);
    EXPECT_EQ(e.cursor(), c.cursor);
}

INSTANTIATE_TEST_SUITE_P(
    Text, BasicScreen,
    ::testing::Values(ScreenCase{"plain", "hello", "hello|||", {0, 5}},
                      ScreenCase{"crlf", "ab\r\ncd", "ab|cd||", {1, 2}},
                      ScreenCase{"lf_keeps_column", "ab\ncd", "ab|  cd||", {1, 4}},
                      ScreenCase{"wrap", "0123456789ab", "0123456789|ab||", {1, 2}},
                      ScreenCase{"pending_wrap", "0123456789", "0123456789|||", {0, 9}},
                      ScreenCase{"cup", "\x1b[3;4Hx", "||   x|", {2, 4}},
                      ScreenCase{"cuu_cud_cuf_cub", "\x1b[3;3H\x1b[A\x1b[2C\x1b[B\x1b[3Dx", "|| x|", {2, 2}},
                      ScreenCase{"scroll", "1\r\n2\r\n3\r\n4\r\n5", "2|3|4|5", {3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::term::testing
