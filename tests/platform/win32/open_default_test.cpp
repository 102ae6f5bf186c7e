#include "platform/open_default.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/wide_text.h"

using orvane::platform::open_text_file;
using orvane::platform::open_with_default_handler;

TEST(OpenDefault, NothingToOpenIsAFailure) {
    EXPECT_FALSE(open_with_default_handler(""));
    EXPECT_FALSE(open_with_default_handler("C:\\no such folder\\at all"));
    EXPECT_FALSE(open_text_file("C:\\no such folder\\config.toml").opened);
}

// A file of a kind no program is registered for opens in Notepad, and the
// caller learns so; the system's "Open with" prompt is not shown.
TEST(OpenDefault, AFileWithoutHandlerOpensInNotepad) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("config-" + std::to_string(::GetCurrentProcessId()) + ".orvanenoassoc");
    std::ofstream(file) << "font_size = 14\n";
    const auto opened = open_text_file(orvane::platform::utf8_from_wide(file.wstring()));
    EXPECT_TRUE(opened.opened);
    EXPECT_EQ(opened.fallback_editor, "Notepad");
    ASSERT_TRUE(opened.editor_pid);
    // The Notepad this test started, and no other.
    if (HANDLE editor = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, *opened.editor_pid)) {
        ::TerminateProcess(editor, 0);
        ::WaitForSingleObject(editor, 10000);
        ::CloseHandle(editor);
    }
    std::filesystem::remove(file);
}
