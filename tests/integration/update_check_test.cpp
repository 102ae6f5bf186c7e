/*
 * Checks how the update service's reply becomes an UpdateInfo: which reply shapes are taken, how a
 * release is matched to this system's asset, the limits on nesting and size, and the check
 * address. Replies are built with the helpers from update_reply.h.
 */
#include <gtest/gtest.h>

#include "integration/service.h"
#include "integration/update_check.h"
#include "integration/update_reply.h"

using namespace orvane;

using test::asset;
using test::kAsset;
using test::kOs;
using test::reply;

TEST(CheckResponse, FormsAndMatching) {
    // The cases accept surrounding whitespace, an equal version and unknown members, and refuse
    // "updateAvailable" false or given as a string, assets for another arch or an os spelled
    // differently, a missing or null "latest", missing assets, null notes, a numeric version,
    // duplicate keys, trailing text, non-JSON and an empty body.
    struct Case {
        std::string body;
        std::optional<UpdateInfo> want;
    } cases[] = {
        {reply(R"({"version":"1.2.0","notes":"n","assets":[)" + kAsset + "]}"), UpdateInfo{"1.2.0", "n"}},
        {"  \n" + reply(R"({"version":"1.2.0","assets":[)" + kAsset + "]}") + "\n ", UpdateInfo{"1.2.0", ""}},
        // the service decides: an equal version is still taken
        {reply(R"({"version":"1.0.0","assets":[)" + asset("macos", "x64") + "," + kAsset + "]}"),
         UpdateInfo{"1.0.0", ""}},
        {reply(R"({"version":"1.2.0","assets":[)" + kAsset + "]}", "false"), std::nullopt},
        {reply(R"({"version":"1.2.0","assets":[)" + asset(kOs, "arm64") + "]}"), std::nullopt},
        {reply(R"({"version":"1.2.0","assets":[)" + asset(test::kOsCapitalised, "x64") + "]}"), std::nullopt},
        {reply(R"({"version":"1.2.0","assets":[)" + asset(kOs + " ", "x64") + "]}"), std::nullopt},
        {reply(R"({"version":"1.2.0"})"), std::nullopt},
        {reply("null"), std::nullopt},
        {R"({"updateAvailable":true})", std::nullopt},
        {reply(R"({"version":"1.2.0","notes":null,"assets":[)" + kAsset + "]}"), std::nullopt},
        {reply(R"({"version":2,"assets":[)" + kAsset + "]}"), std::nullopt},
        {R"({"updateAvailable":"true","latest":{"version":"1","assets":[)" + kAsset + "]}}", std::nullopt},
        {R"({"updateAvailable":true,"updateAvailable":true,"latest":{"version":"1","assets":[)" + kAsset + "]}}",
         std::nullopt},
        {reply(R"({"version":"1","version":"2","assets":[)" + kAsset + "]}"), std::nullopt},
        {reply(R"({"version":"1.2.0","assets":[)" + kAsset + "]}") + "x", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
        {reply(R"({"version":"1","extra":{"a":1},"assets":[)" + asset(kOs, "x64", R"(,"sha":"z")") + "]}"),
         UpdateInfo{"1", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_check_response(c.body), c.want) << c.body;
}

// Nesting deeper than a reply of the service has, or a reply larger than
// the check reads, is refused; brackets inside strings are only text.
TEST(CheckResponse, DeepOrHugeRepliesAreRefused) {
    // The brackets and the escaped quote sit inside the notes string and must not count toward
    // nesting; "extra" nests four arrays deep, which is still accepted.
    const std::string release = R"({"version":"1","notes":"[[[[[[[[[[[[[[[[[[[[{{{{\\\"[","extra":[[[[1]]]],"assets":[)" + kAsset + "]}";
    EXPECT_EQ(parse_check_response(reply(release)), (UpdateInfo{"1", "[[[[[[[[[[[[[[[[[[[[{{{{\\\"["}));
    // Seventeen nested arrays under "extra" is deeper than the parser allows, so the whole reply
    // is refused.
    EXPECT_EQ(parse_check_response(reply(R"({"version":"1","extra":)" + std::string(17, '[') + std::string(17, ']') +
                                         R"(,"assets":[)" + kAsset + "]}")),
              std::nullopt);
    // A notes string of 300 KiB makes the reply larger than the check reads, so it is refused.
    EXPECT_EQ(parse_check_response(reply(R"({"version":"1","notes":")" + std::string(300 * 1024, 'n') +
                                         R"(","assets":[)" + kAsset + "]}")),
              std::nullopt);
}

TEST(CheckResponse, InvalidUtf8InNotesIsReplaced) {
    // The literal is split after \xff because a hex escape would otherwise swallow the following
    // "b".
    auto info = parse_check_response(reply("{\"version\":\"1\",\"notes\":\"a\xff" "b\",\"assets\":[" + kAsset + "]}"));
    ASSERT_TRUE(info);
    // The invalid byte becomes U+FFFD, which is EF BF BD in UTF-8, and the text around it is kept.
    EXPECT_EQ(info->notes, "a\xEF\xBF\xBD" "b");
}

TEST(Requests, CheckAddressCarriesVersionAndChannel) {
    // The path, the current version and the channel are appended to the base address as it is
    // given.
    EXPECT_EQ(update_check_url("https://x.example"), "https://x.example/api/updates/check?current=1.0.0&channel=stable");
}
