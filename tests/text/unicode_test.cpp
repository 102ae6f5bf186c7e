#include "text/unicode.h"

#include <gtest/gtest.h>

using namespace orvane::text;

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSequence) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE2\x82", "\xEF\xBF\xBD"},              // truncated three-byte sequence: one replacement
        {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},      // broken sequence: the breaking byte survives
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.in), c.out) << c.in;
}

TEST(UnicodeSpace, TrimsEveryWhiteSpaceCharacter) {
    EXPECT_EQ(trim_unicode_space(" \t\r\n x y \xC2\xA0\xE3\x80\x80\xE2\x80\xA8"), "x y");
    EXPECT_EQ(trim_unicode_space("\xC2\x85" "a\xE2\x80\x8A"), "a");
    EXPECT_EQ(trim_unicode_space("   "), "");
    EXPECT_EQ(trim_unicode_space(""), "");
    // A zero-width space is not white space.
    EXPECT_EQ(trim_unicode_space("\xE2\x80\x8B" "a"), "\xE2\x80\x8B" "a");
}

TEST(UnicodeLower, FullDefaultMapping) {
    EXPECT_EQ(to_lower_unicode("C:\\Users\\ME"), "c:\\users\\me");
    EXPECT_EQ(to_lower_unicode("\xC3\x84PFEL"), "\xC3\xA4pfel");
    // Capital sigma: final form at the end of a word, medial form inside it.
    EXPECT_EQ(to_lower_unicode("\xCE\x9F\xCE\xA3\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCF\x83\xCE\xBF\xCF\x82");
    // Dotted capital I becomes two characters.
    EXPECT_EQ(to_lower_unicode("\xC4\xB0"), "i\xCC\x87");
}
