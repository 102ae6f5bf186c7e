// The shortcuts in char_width answer as the generated table does, for every
// code point (a table made from newer Unicode data must keep them true).
#include <gtest/gtest.h>

#include "terminal/engine/width.h"

namespace orvane::term {
namespace {

TEST(CharWidth, ShortcutsAgreeWithTheTable) {
    for (char32_t c = 0x7f; c < 0x110000; ++c) {
        const unsigned block = detail::kWidthStage1[c >> 8];
        const unsigned v = (detail::kWidthStage2[block * 64 + ((c & 0xff) >> 2)] >> ((c & 3) * 2)) & 3;
        ASSERT_EQ(char_width(c), v == 3 ? -1 : int(v)) << std::hex << unsigned(c);
    }
}

}  // namespace
}  // namespace orvane::term
