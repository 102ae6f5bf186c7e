// A small HTTP/1.1 server on 127.0.0.1 for tests of outside requests: every
// request, one connection at a time, gets the reply the handler makes for it.
// A reply can be far larger than memory would hold (a part repeated) and can
// leave its length unannounced; a client that hangs up ends it.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {

struct HttpReply {
    int status = 200;
    std::string body;             // sent `repeat` times
    std::size_t repeat = 1;
    bool announce_length = true;  // false: no Content-Length, the end of the connection ends the body
    std::vector<std::string> headers;
};

class HttpServer {
public:
    using Handler = std::function<HttpReply(const std::string& request)>;

    explicit HttpServer(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] { serve(); });
    }
    ~HttpServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The requests so far (request line, headers and body), in order.
    std::vector<std::string> requests() {
        std::lock_guard g(lock_);
        return requests_;
    }

    // Body bytes each reply got out before the client hung up, in order.
    std::vector<std::size_t> body_bytes_sent() {
        std::lock_guard g(lock_);
        return sent_;
    }

private:
    void serve() {
        for (;;) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req = read_request(c);
            {
                std::lock_guard g(lock_);
                requests_.push_back(req);
            }
            HttpReply r = handler_(req);
            std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
            if (r.announce_length) head += "Content-Length: " + std::to_string(r.body.size() * r.repeat) + "\r\n";
            for (const auto& h : r.headers) head += h + "\r\n";
            head += "\r\n";
            bool ok = send_all(c, head);
            std::size_t sent = 0;
            for (std::size_t i = 0; ok && i < r.repeat; ++i) {
                ok = send_all(c, r.body);
                if (ok) sent += r.body.size();
            }
            ::close(c);
            std::lock_guard g(lock_);
            sent_.push_back(sent);
        }
    }
    static std::string read_request(int c) {
        std::string req;
        char buf[4096];
        std::size_t want = std::string::npos;
        while (req.size() < want) {
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) break;
            req.append(buf, static_cast<std::size_t>(n));
            const auto end = req.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            std::size_t length = 0;
            if (auto at = req.find("Content-Length: "); at != std::string::npos && at < end)
                length = std::stoul(req.substr(at + 16));
            want = end + 4 + length;
        }
        return req;
    }
    static bool send_all(int c, const std::string& s) {
        for (std::size_t at = 0; at < s.size();) {
            ssize_t n = ::send(c, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += static_cast<std::size_t>(n);
        }
        return true;
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::string> requests_;
    std::vector<std::size_t> sent_;
};

}  // namespace orvane::test
