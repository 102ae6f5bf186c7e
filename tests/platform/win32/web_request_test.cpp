#include "platform/web_request.h"

#include <gtest/gtest.h>

using namespace orvane::platform;

// The address and the body reach PowerShell only inside single-quoted
// literals, so neither can end the literal and run code.
TEST(WebRequest, PowerShellScriptsQuoteAddressAndBody) {
    auto get = web_get_argv("https://x.example/a'b");
    ASSERT_EQ(get.size(), 5u);
    EXPECT_EQ(get[0], "powershell");
    EXPECT_EQ(get[1], "-NoProfile");
    EXPECT_EQ(get[2], "-NonInteractive");
    EXPECT_EQ(get[3], "-Command");
    EXPECT_NE(get[4].find("-UseBasicParsing -TimeoutSec 20 -Uri 'https://x.example/a''b'"), std::string::npos);
    EXPECT_NE(get[4].find(".Content"), std::string::npos);

    auto post = web_post_json_argv("https://x.example/e", R"({"a":"it's"})");
    ASSERT_EQ(post.size(), 5u);
    EXPECT_NE(post[4].find("-Method Post -ContentType 'application/json'"), std::string::npos);
    EXPECT_NE(post[4].find(R"(-Body '{"a":"it''s"}')"), std::string::npos);
    EXPECT_NE(post[4].find("| Out-Null"), std::string::npos);
}
