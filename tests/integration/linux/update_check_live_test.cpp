// The update check against a real server on loopback, through curl.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "integration/service.h"
#include "integration/update_check.h"
#include "support/scoped_env.h"
#include "integration/update_reply.h"
#include "support/linux/http_server.h"

using namespace orvane;
using test::kAsset;
using test::reply;

namespace {
// A server on 127.0.0.1 answering every request with `status` and `body`.
test::HttpServer reply_server(int status, std::string body) {
    return test::HttpServer([status, body](const std::string&) { return test::HttpReply{status, body}; });
}
}  // namespace

TEST(UpdateCheck, LiveRequestThroughCurl) {
    orvane::test::set_env("no_proxy", "127.0.0.1,localhost");
    orvane::test::set_env("NO_PROXY", "127.0.0.1,localhost");
    auto share = make_shared_cell<std::optional<UpdateInfo>>();
    {
        auto s = reply_server(200, reply(R"({"version":"2.0.0","notes":"new","assets":[)" + kAsset + "]}"));
        run_one_update_check(share, {}, s.base());
        EXPECT_NE(s.requests().front().find("GET /api/updates/check?current=1.0.0&channel=stable "), std::string::npos);
    }
    EXPECT_EQ(read_update_info(share), (UpdateInfo{"2.0.0", "new"}));
    {
        // an error status with a valid body changes nothing; neither does "no update"
        auto s = reply_server(500, reply(R"({"version":"3.0.0","assets":[)" + kAsset + "]}"));
        run_one_update_check(share, {}, s.base());
    }
    {
        auto s = reply_server(200, R"({"updateAvailable":false,"latest":null})");
        run_one_update_check(share, {}, s.base());
    }
    EXPECT_EQ(read_update_info(share), (UpdateInfo{"2.0.0", "new"}));
    {
        auto s = reply_server(200, reply(R"({"version":"2.1.0","assets":[)" + kAsset + "]}"));
        run_one_update_check(share, {}, s.base());
    }
    EXPECT_EQ(read_update_info(share), (UpdateInfo{"2.1.0", ""}));
}

// A reply far larger than any the service sends (1 GB, with its length
// announced or not) is cut off after what the check needs and changes
// nothing; so is one nested deeper than any real reply.
TEST(UpdateCheck, HugeAndDeepRepliesAreCutOff) {
    orvane::test::set_env("no_proxy", "127.0.0.1,localhost");
    orvane::test::set_env("NO_PROXY", "127.0.0.1,localhost");
    const std::size_t mb = 1 << 20;
    const std::string padding(mb, ' ');
    auto share = make_shared_cell<std::optional<UpdateInfo>>();
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "unannounced");
        orvane::test::HttpServer server([&](const std::string&) {
            orvane::test::HttpReply r{200, padding};
            r.repeat = 1024;
            r.announce_length = announced;
            return r;
        });
        run_one_update_check(share, {}, server.base());
        auto sent = server.body_bytes_sent();
        for (int i = 0; i < 1000 && sent.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sent = server.body_bytes_sent();
        }
        ASSERT_EQ(sent.size(), 1u);
        // The socket buffers take in a few megabytes beside what was read.
        EXPECT_LT(sent[0], 64 * mb);
    }
    {
        const std::string deep = std::string(100000, '[') + std::string(100000, ']');
        orvane::test::HttpServer server([&](const std::string&) {
            return orvane::test::HttpReply{200, reply(R"({"version":"9","notes":)" + deep + R"(,"assets":[)" + kAsset + "]}")};
        });
        run_one_update_check(share, {}, server.base());
    }
    EXPECT_FALSE(read_update_info(share));
}
