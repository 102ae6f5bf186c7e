#include "platform/powershell_quote.h"

#include <gtest/gtest.h>

using orvane::platform::powershell_single_quoted;

TEST(PowerShellQuote, SingleQuotesInsideAreDoubled) {
    struct Case {
        std::string in, want;
    } cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {"it's", "'it''s'"},
        {"''", "''''''"},
        {"$x \"y\"", "'$x \"y\"'"},
        // PowerShell takes the typographic single quotes for ' as well.
        {"it\u2019s $(calc)", "'it\u2019\u2019s $(calc)'"},
        {"\u2018\u201a\u201b", "'\u2018\u2018\u201a\u201a\u201b\u201b'"},
        {"\u201c\u2014", "'\u201c\u2014'"},
    };
    for (const auto& c : cases) EXPECT_EQ(powershell_single_quoted(c.in), c.want) << c.in;
}
