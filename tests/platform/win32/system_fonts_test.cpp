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
    EXPECT_FALSE(find_fallback_font(U'\u2605'));
}
