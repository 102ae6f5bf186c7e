#include "platform/powershell_quote.h"

#include <gtest/gtest.h>

using orvane::platform::powershell_encoded_command;
using orvane::platform::powershell_request_prelude;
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

// -EncodedCommand takes base64 of UTF-16LE: surrogate pairs for characters
// beyond the first plane, U+FFFD for bytes that are not UTF-8.
TEST(PowerShellQuote, EncodedCommandIsBase64OfUtf16) {
    EXPECT_EQ(powershell_encoded_command("a\u20ac\U0001F600"), "YQCsID3YAN4=");
    EXPECT_EQ(powershell_encoded_command("$x='y'; \"$z\""), "JAB4AD0AJwB5ACcAOwAgACIAJAB6ACIA");
    EXPECT_EQ(powershell_encoded_command("a\xff" "b"), "YQD9/2IA");
    EXPECT_EQ(powershell_encoded_command(""), "");
}

// Windows PowerShell 5.1 would write the console's code page and might offer
// only TLS 1.0: every request script says otherwise first.
TEST(PowerShellQuote, RequestPreludeSetsUtf8AndTls12) {
    const std::string p = powershell_request_prelude();
    EXPECT_NE(p.find("$ProgressPreference='SilentlyContinue'; "), std::string::npos);
    EXPECT_NE(p.find("[Console]::OutputEncoding=New-Object System.Text.UTF8Encoding $false; "), std::string::npos);
    EXPECT_NE(p.find("[Net.ServicePointManager]::SecurityProtocol=[Net.ServicePointManager]::SecurityProtocol -bor "
                     "[Net.SecurityProtocolType]::Tls12; "),
              std::string::npos);
}
