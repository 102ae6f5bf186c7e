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
    };
    for (const auto& c : cases) EXPECT_EQ(powershell_single_quoted(c.in), c.want) << c.in;
}
