#include "platform/web_request.h"

#include <gtest/gtest.h>

#include "platform/powershell_quote.h"

using namespace orvane::platform;

// The address and the body reach PowerShell only inside single-quoted
// literals, so neither can end the literal and run code; every script starts
// with UTF-8 output and TLS 1.2; the reply is bounded; the POST follows no
// redirect.
TEST(WebRequest, PowerShellArgumentLists) {
    auto get = web_get_argv("https://x.example/a'b");
    ASSERT_EQ(get.size(), 5u);
    EXPECT_EQ(get[0], "powershell");
    EXPECT_EQ(get[1], "-NoProfile");
    EXPECT_EQ(get[2], "-NonInteractive");
    EXPECT_EQ(get[3], "-Command");
    EXPECT_EQ(get[4].rfind(powershell_request_prelude(), 0), 0u) << get[4];
    EXPECT_NE(get[4].find("-UseBasicParsing -TimeoutSec 20 -Uri 'https://x.example/a''b'"), std::string::npos);
    EXPECT_NE(get[4].find("if ($r.RawContentLength -gt 262144) { exit 1 }"), std::string::npos);
    EXPECT_NE(get[4].find("[Console]::Out.Write($r.Content)"), std::string::npos);

    auto post = web_post_json_argv("https://x.example/e", R"({"a":"it's"})");
    ASSERT_EQ(post.size(), 5u);
    EXPECT_EQ(post[4].rfind(powershell_request_prelude(), 0), 0u) << post[4];
    EXPECT_NE(post[4].find("-MaximumRedirection 0 -Method Post -ContentType 'application/json'"), std::string::npos);
    EXPECT_NE(post[4].find(R"(-Body '{"a":"it''s"}')"), std::string::npos);
    EXPECT_NE(post[4].find("| Out-Null"), std::string::npos);
}
