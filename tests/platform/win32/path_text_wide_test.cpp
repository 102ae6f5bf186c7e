// On Windows the text is UTF-8 whatever the ANSI code page, and what cannot
// be converted becomes U+FFFD rather than being lost.
#include "platform/path_text.h"

#include <gtest/gtest.h>

namespace orvane::platform {
namespace {

TEST(PathText, Utf8IsConvertedToUtf16WhateverTheCodePage) {
    EXPECT_EQ(path_from_utf8("C:\\Users\\caf\xc3\xa9\\\xe6\x9d\xb1").native(), L"C:\\Users\\caf\u00e9\\\u6771");
    EXPECT_EQ(path_to_utf8(std::filesystem::path(L"D:\\\U0001F4C1")), "D:\\\xf0\x9f\x93\x81");
}

TEST(PathText, WhatCannotBeConvertedBecomesReplacementCharacter) {
    EXPECT_EQ(path_from_utf8("a\xff" "b").native(), L"a\ufffdb");
    EXPECT_EQ(path_to_utf8(std::filesystem::path(std::wstring{L'a', wchar_t(0xD800), L'b'})), "a\xef\xbf\xbd" "b");
}

}  // namespace
}  // namespace orvane::platform
