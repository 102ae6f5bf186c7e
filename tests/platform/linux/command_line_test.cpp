/*
 * Checks that program_arguments drops the program name and returns the remaining argv entries byte
 * for byte, blanks and non-UTF-8 bytes included, with none for an empty or name-only argv.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

using orvane::platform::program_arguments;

TEST(CommandLine, ArgumentsAfterTheProgramNameAsTheyCame) {
    using V = std::vector<std::string>;
    char name[] = "orvane", hook[] = "hook", word[] = " working ", latin1[] = "caf\xe9";
    // An argc of 0 with only the closing null still yields an empty list.
    char* none[] = {nullptr};
    char* just_name[] = {name, nullptr};
    char* three[] = {name, hook, word, nullptr};
    char* odd[] = {name, latin1, nullptr};
    EXPECT_EQ(program_arguments(0, none), V{});
    EXPECT_EQ(program_arguments(1, just_name), V{});
    EXPECT_EQ(program_arguments(3, three), (V{"hook", " working "}));
    EXPECT_EQ(program_arguments(2, odd), V{"caf\xe9"});  // bytes that are not UTF-8 stay
}
