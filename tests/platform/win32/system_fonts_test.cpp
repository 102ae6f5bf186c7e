#include "platform/system_fonts.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/wide_text.h"

using namespace orvane::platform;

TEST(SystemFonts, SymbolFaceIsSegoeUiSymbolWhereWindowsLives) {
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemWindowsDirectoryW(folder, MAX_PATH);
    ASSERT_GT(n, 0u);
    const SystemFonts fonts = find_system_fonts();
    EXPECT_EQ(fonts.symbols, utf8_from_wide(std::wstring(folder, n)) + "\\Fonts\\seguisym.ttf");
    // The toolkit's own faces stay its defaults.
    EXPECT_FALSE(fonts.default_proportional);
    EXPECT_FALSE(fonts.default_monospace);
    EXPECT_FALSE(fonts.default_proportional_bold);
}

// The system's fallback names a font file that exists for a character that
// a monospace face lacks (CJK, here), and nothing for one that no face has.
TEST(SystemFonts, FallbackNamesTheFileThatDrawsACharacter) {
    for (char32_t cp : {U'\u4E2D', U'\u8A9E'}) {
        const auto file = find_fallback_font(cp);
        ASSERT_TRUE(file) << static_cast<unsigned>(cp);
        const DWORD attributes = ::GetFileAttributesW(wide_from_utf8(file->path).c_str());
        EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES) << file->path;
        EXPECT_FALSE(attributes & FILE_ATTRIBUTE_DIRECTORY) << file->path;
        EXPECT_GE(file->face_index, 0);
    }
    EXPECT_FALSE(find_fallback_font(0x10FFFD));  // private use, plane 16
    EXPECT_FALSE(find_fallback_font(0xD800));    // a lone surrogate is no character
}
