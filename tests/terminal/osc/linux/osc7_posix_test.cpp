#include <gtest/gtest.h>

#include "terminal/osc/osc_folder.h"

using orvane::term::parse_osc_folder;

// /c is an ordinary folder here.
TEST(ParseOscFolder, OneLetterTopFoldersStayAsTheyAre) {
    EXPECT_EQ(parse_osc_folder("7;file://host/c/Users/me"), "/c/Users/me");
}
