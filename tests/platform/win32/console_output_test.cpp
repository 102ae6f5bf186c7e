/*
 * Checks that write_to_parent_console writes to whatever handle is standard output. It swaps in a
 * pipe's write end, restores the old handle, and reads back what arrived.
 */
#include "platform/console_output.h"

#include <gtest/gtest.h>
#include <windows.h>

using orvane::platform::write_to_parent_console;

TEST(ConsoleOutput, GoesToTheStandardOutputTheParentHandedOver) {
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, write_end);
    write_to_parent_console("orvane 1.0.0\n");
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    // The write end is closed before reading, so an empty pipe ends ReadFile instead of blocking
    // it.
    CloseHandle(write_end);
    char got[64] = {};
    DWORD n = 0;
    ReadFile(read_end, got, sizeof got, &n, nullptr);
    CloseHandle(read_end);
    EXPECT_EQ(std::string(got, n), "orvane 1.0.0\n");
}
