// A stand-in for the Messages API on loopback, enough for the real Claude
// Code CLI to run a session: POST /v1/messages (server-sent events when the
// request asks to stream, one JSON message otherwise) and
// /v1/messages/count_tokens. The reply depends on the user's latest turn:
//   - a tool result: a short text, or for kFailCommand's call text streamed
//     for about 10 s;
//   - a prompt holding kToolPrompt, kSlowPrompt or kFailPrompt: a Bash call
//     the user must approve (kToolCommand, kSlowCommand, kFailCommand);
//   - a prompt holding kLongPrompt: text streamed slowly for a minute, cut
//     short when the client goes away;
//   - anything else: a short text.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {

class MessagesStandIn {
public:
    static constexpr const char* kToolPrompt = "make the marker file";
    static constexpr const char* kLongPrompt = "tell a long story";
    static constexpr const char* kSlowPrompt = "run the slow command";
    static constexpr const char* kFailPrompt = "run the failing command";
    // The commands of the Bash calls: things Claude Code asks about first.
    static constexpr const char* kToolCommand = "touch orvane-marker";
    static constexpr const char* kSlowCommand = "sleep 20 && touch orvane-slow";
    static constexpr const char* kFailCommand = "touch orvane-failed && false";

    // Listens on 127.0.0.1 at a free port; absent when it cannot.
    static std::unique_ptr<MessagesStandIn> start();
    ~MessagesStandIn();

    int port() const { return port_; }
    int requests() const { return requests_; }
    // The text of the user's latest turn in the latest request (empty before one).
    std::string latest_prompt() const {
        std::lock_guard g(prompt_lock_);
        return latest_prompt_;
    }

private:
    MessagesStandIn() = default;
    void accept_loop();
    void serve(int fd);

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> tool_ids_{0};
    std::thread acceptor_;
    std::mutex lock_;
    std::vector<std::thread> connections_;
    std::set<std::string> failing_calls_;  // ids of kFailCommand's calls, under lock_
    mutable std::mutex prompt_lock_;
    std::string latest_prompt_;
};

}  // namespace orvane::test
