/*
 * Checks common_dialog_setup, which turns a dialog request into the wide strings and OFN flags for
 * the common file dialog. The request gives save or open, title, proposed file name, filter label
 * and extension. The cases are a save, an open, and non-ASCII text.
 */
#include "platform/win32/common_file_dialog.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commdlg.h>

using namespace orvane::platform;

TEST(CommonFileDialog, SaveProposesTheNameAndAsksBeforeReplacing) {
    const CommonDialogSetup s =
        common_dialog_setup({true, "Export orvane config", "orvane-config.toml", "orvane config", "toml"});
    EXPECT_EQ(s.title, L"Export orvane config");
    // The filter is label, NUL, pattern, NUL, NUL: 13 + 1 + 6 + 1 + 1 = 22 wide characters. The
    // length is given explicitly because a plain literal would stop at its first NUL.
    EXPECT_EQ(s.filter, std::wstring(L"orvane config\0*.toml\0\0", 22));
    EXPECT_EQ(s.default_extension, L"toml");
    EXPECT_EQ(s.file, L"orvane-config.toml");
    EXPECT_TRUE(s.flags & OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(s.flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(s.flags & OFN_NOCHANGEDIR);
}

TEST(CommonFileDialog, OpenTakesOnlyExistingFilesAndProposesNothing) {
    const CommonDialogSetup s =
        common_dialog_setup({false, "Import orvane config", "ignored.toml", "orvane config", "toml"});
    EXPECT_EQ(s.title, L"Import orvane config");
    EXPECT_EQ(s.filter, std::wstring(L"orvane config\0*.toml\0\0", 22));
    // An open dialog drops the proposed name even when one is given.
    EXPECT_TRUE(s.file.empty());
    EXPECT_TRUE(s.flags & OFN_FILEMUSTEXIST);
    EXPECT_FALSE(s.flags & OFN_OVERWRITEPROMPT);
}

TEST(CommonFileDialog, TextIsWideNotAnsi) {
    const CommonDialogSetup s = common_dialog_setup({true, "Caf\xc3\xa9", "\xe2\x98\x85.toml", "x", "toml"});
    EXPECT_EQ(s.title, L"Caf\u00e9");
    EXPECT_EQ(s.file, L"\u2605.toml");
}
