#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "integration/service.h"
#include "integration/update_check.h"
#include "platform/process.h"

using namespace orvane;

namespace {
const std::string kAsset = R"({"os":"linux","arch":"x64"})";
std::string reply(const std::string& latest, const std::string& available = "true") {
    return R"({"updateAvailable":)" + available + R"(,"latest":)" + latest + "}";
}
}  // namespace

TEST(CheckResponse, FormsAndMatching) {
    struct Case {
        std::string body;
        std::optional<UpdateInfo> want;
    } cases[] = {
        {reply(R"({"version":"1.2.0","notes":"n","assets":[)" + kAsset + "]}"), UpdateInfo{"1.2.0", "n"}},
        {"  \n" + reply(R"({"version":"1.2.0","assets":[)" + kAsset + "]}") + "\n ", UpdateInfo{"1.2.0", ""}},
        // the service decides: an equal version is still taken
        {reply(R"({"version":"1.0.0","assets":[{"os":"windows","arch":"x64"},)" + kAsset + "]}"),
         UpdateInfo{"1.0.0", ""}},
        {reply(R"({"version":"1.2.0","assets":[)" + kAsset + "]}", "false"), std::nullopt},
        {reply(R"({"version":"1.2.0","assets":[{"os":"linux","arch":"arm64"}]})"), std::nullopt},
        {reply(R"({"version":"1.2.0","assets":[{"os":"Linux","arch":"x64"}]})"), std::nullopt},
        {reply(R"({"version":"1.2.0","assets":[{"os":"linux ","arch":"x64"}]})"), std::nullopt},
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
        {reply(R"({"version":"1","extra":{"a":1},"assets":[{"os":"linux","arch":"x64","sha":"z"}]})"),
         UpdateInfo{"1", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_check_response(c.body), c.want) << c.body;
}

TEST(CheckResponse, InvalidUtf8InNotesIsReplaced) {
    auto info = parse_check_response(reply("{\"version\":\"1\",\"notes\":\"a\xff" "b\",\"assets\":[" + kAsset + "]}"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->notes, "a\xEF\xBF\xBD" "b");
}

TEST(Requests, CheckAddressCarriesVersionAndChannel) {
    EXPECT_EQ(update_check_url("https://x.example"), "https://x.example/api/updates/check?current=1.0.0&channel=stable");
}

namespace {
// A one-shot HTTP server on 127.0.0.1 answering every request with `body`.
class LoopbackServer {
public:
    LoopbackServer(int status, std::string body) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this, status, body] {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            std::string req;
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, static_cast<std::size_t>(n));
            }
            request_ = req;
            std::string resp = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            (void)!::write(c, resp.data(), resp.size());
            ::close(c);
        });
    }
    ~LoopbackServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string request() {
        thread_.join();
        thread_ = std::thread([] {});
        return request_;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};
}  // namespace

TEST(UpdateCheck, LiveRequestThroughCurl) {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    auto share = make_shared_cell<std::optional<UpdateInfo>>();
    {
        LoopbackServer s(200, reply(R"({"version":"2.0.0","notes":"new","assets":[)" + kAsset + "]}"));
        run_one_update_check(share, {}, s.base());
        EXPECT_NE(s.request().find("GET /api/updates/check?current=1.0.0&channel=stable "), std::string::npos);
    }
    EXPECT_EQ(read_update_info(share), (UpdateInfo{"2.0.0", "new"}));
    {
        // an error status with a valid body changes nothing; neither does "no update"
        LoopbackServer s(500, reply(R"({"version":"3.0.0","assets":[)" + kAsset + "]}"));
        run_one_update_check(share, {}, s.base());
    }
    {
        LoopbackServer s(200, R"({"updateAvailable":false,"latest":null})");
        run_one_update_check(share, {}, s.base());
    }
    EXPECT_EQ(read_update_info(share), (UpdateInfo{"2.0.0", "new"}));
    {
        LoopbackServer s(200, reply(R"({"version":"2.1.0","assets":[)" + kAsset + "]}"));
        run_one_update_check(share, {}, s.base());
    }
    EXPECT_EQ(read_update_info(share), (UpdateInfo{"2.1.0", ""}));
}
