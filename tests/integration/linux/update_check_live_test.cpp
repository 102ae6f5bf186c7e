// The update check against a real server on loopback, through curl.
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
#include "support/scoped_env.h"
#include "integration/update_reply.h"

using namespace orvane;
using test::kAsset;
using test::reply;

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
    orvane::test::set_env("no_proxy", "127.0.0.1,localhost");
    orvane::test::set_env("NO_PROXY", "127.0.0.1,localhost");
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
