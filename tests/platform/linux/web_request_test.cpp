/*
 * Checks the curl argument vectors built for web requests: the URL and the JSON body each stay a
 * single argument instead of text for a shell to split, -q comes right after the program, the URL
 * comes last behind --url, and both requests bound the reply at kWebReplyLimit. Only the GET
 * vector follows redirects.
 */
#include "platform/web_request.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvane::platform;

TEST(WebRequest, CurlArgumentVectorsCarryValuesAsSingleArguments) {
    const std::string url = "https://x.example/api/updates/check?current=1.0.0&channel=stable";
    auto get = web_get_argv(url);
    EXPECT_EQ(get.front(), "curl");
    // curl honours -q only as the first argument, where it keeps a config file from adding
    // options.
    EXPECT_EQ(get[1], "-q");
    EXPECT_EQ(get.back(), url);
    EXPECT_EQ(get[get.size() - 2], "--url");
    // Quote, semicolon and $(...) must reach curl byte for byte as one argument.
    const std::string body = R"j({"a":"it's; $(rm -rf ~)"})j";
    auto post = web_post_json_argv("https://x.example/api/telemetry/events", body);
    auto it = std::find(post.begin(), post.end(), "--data-raw");
    ASSERT_NE(it, post.end());
    EXPECT_EQ(*(it + 1), body);
    auto mt = std::find(post.begin(), post.end(), "--max-time");
    ASSERT_NE(mt, post.end());
    EXPECT_EQ(*(mt + 1), "20");
    // Replies are bounded; the body goes to the address given, never on to
    // where a redirect points.
    for (const auto* argv : {&get, &post}) {
        auto mf = std::find(argv->begin(), argv->end(), "--max-filesize");
        ASSERT_NE(mf, argv->end());
        EXPECT_EQ(*(mf + 1), std::to_string(kWebReplyLimit));
    }
    EXPECT_NE(std::find(get.begin(), get.end(), "--location"), get.end());
    EXPECT_EQ(std::find(post.begin(), post.end(), "--location"), post.end());
}
