/*
 * Serves a loopback HTTP endpoint that answers Messages API requests with canned replies chosen
 * from the user's latest turn. start binds a listening socket and runs accept_loop on its own
 * thread, which spawns one thread per connection to run serve and then close the socket. Each
 * serve reads one request, classifies it with reply_for, and writes either one JSON message or a
 * server-sent event stream. failing_calls_, guarded by lock_, links a FailTool reply to the later
 * tool result carrying its id. The destructor sets stop_, then joins the acceptor and every
 * connection thread.
 */
#include "messages_stand_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvane::test {

using nlohmann::json;

namespace {

// Drops spaces, tabs, CR and LF, so "make  the\nmarker" becomes "makethemarker".
std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
    return out;
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. Any error or zero return yields false.
bool send_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string lower(std::string s) {
    // std::tolower needs values representable as unsigned char, hence the lambda's parameter type.
    // Lowercasing makes the header-name match case-insensitive.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One request: the request line's path and the body (Content-Length only,
// which is what the CLI sends). Gives up after 10 s of silence.
bool read_request(int fd, std::string& path, std::string& body) {
    std::string in;
    char buf[65536];
    std::size_t header_end = std::string::npos;
    std::size_t length = 0;
    while (true) {
        // Stops once the buffer holds the headers, the 4-byte blank line and the body. For
        // example, header_end 100 and length 20 need 124 bytes. Without Content-Length, length
        // stays 0 and the body is empty.
        if (header_end != std::string::npos && in.size() >= header_end + 4 + length) break;
        pollfd p{fd, POLLIN, 0};
        // A timeout or poll error returns false, and serve then drops the connection without
        // replying.
        if (::poll(&p, 1, 10000) <= 0) return false;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        in.append(buf, static_cast<std::size_t>(n));
        // The header end is searched for only until it is found; later reads just extend the body.
        if (header_end == std::string::npos && (header_end = in.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = lower(in.substr(0, header_end));
            // The leading CRLF keeps the request line from matching. 17 is the length of
            // "\r\ncontent-length:", and stoul skips the blank after the colon.
            if (auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
                length = std::stoul(head.substr(at + 17));
        }
    }
    // The path is the text between the first two spaces. "POST /v1/messages?beta=true HTTP/1.1"
    // gives "/v1/messages?beta=true", which is why serve tests prefixes with find == 0.
    const auto sp1 = in.find(' ');
    const auto sp2 = in.find(' ', sp1 + 1);
    path = in.substr(sp1 + 1, sp2 - sp1 - 1);
    body = in.substr(header_end + 4, length);
    return true;
}

void send_json(int fd, int status, const json& j) {
    const std::string body = j.dump();
    // Any status other than 200 is labelled " Not Found".
    send_all(fd, "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                     "\r\ncontent-type: application/json\r\ncontent-length: " + std::to_string(body.size()) +
                     "\r\nconnection: close\r\n\r\n" + body);
}

bool send_event(int fd, const char* name, const json& data) {
    // One event is an event line, a data line holding single-line JSON, and a blank line.
    return send_all(fd, std::string("event: ") + name + "\ndata: " + data.dump() + "\n\n");
}

enum class Reply { Text, Tool, SlowTool, FailTool, Long, AfterFailure };

// The user's latest turn: its last block that is a tool result or the
// user's own text (the CLI adds reminders of its own as text blocks too).
// `failed` tells whether a tool call id was one of kFailCommand's.
template <class Failed>
Reply reply_for(const json& request, const Failed& failed, std::string* prompt) {
    const json* last_user = nullptr;
    auto messages = request.find("messages");
    if (messages == request.end() || !messages->is_array()) return Reply::Text;
    for (const auto& m : *messages)
        if (m.is_object() && m.value("role", "") == "user") last_user = &m;
    if (!last_user || !last_user->contains("content")) return Reply::Text;
    const json& content = last_user->at("content");
    std::string text;
    bool tool_result = false;
    bool after_failure = false;
    // Skips reminder blocks and clears tool_result, so user text after a tool result in the same
    // turn wins. The last qualifying text is the one kept.
    auto take_text = [&](const std::string& t) {
        if (t.find("<system-reminder>") != std::string::npos) return;
        text = t;
        tool_result = false;
    };
    if (content.is_string()) take_text(content.get<std::string>());
    if (content.is_array())
        for (const auto& b : content) {
            if (!b.is_object()) continue;
            if (b.value("type", "") == "tool_result") {
                tool_result = true;
                // Only the last tool_result block decides after_failure.
                after_failure = failed(b.value("tool_use_id", ""));
            }
            else if (b.value("type", "") == "text") take_text(b.value("text", ""));
        }
    // Returns before *prompt is written, so after a tool result latest_prompt_ keeps the earlier
    // prompt.
    if (tool_result) return after_failure ? Reply::AfterFailure : Reply::Text;
    *prompt = text;
    // Compared without blanks: on a loaded machine the CLI's prompt field
    // has been seen to miss a typed space.
    auto holds = [squeezed = without_blanks(text)](const char* prompt) {
        return squeezed.find(without_blanks(prompt)) != std::string::npos;
    };
    // The first phrase found wins when a prompt holds several.
    if (holds(MessagesStandIn::kToolPrompt)) return Reply::Tool;
    if (holds(MessagesStandIn::kSlowPrompt)) return Reply::SlowTool;
    if (holds(MessagesStandIn::kFailPrompt)) return Reply::FailTool;
    if (holds(MessagesStandIn::kLongPrompt)) return Reply::Long;
    return Reply::Text;
}

}  // namespace

std::unique_ptr<MessagesStandIn> MessagesStandIn::start() {
    std::unique_ptr<MessagesStandIn> s(new MessagesStandIn);
    s->listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s->listen_fd_ < 0) return nullptr;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The port stays 0 from value-initialisation, so the kernel picks a free one. getsockname
    // reads it back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(s->listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s->listen_fd_, 16) != 0 ||
        ::getsockname(s->listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return nullptr;
    s->port_ = ntohs(a.sin_port);
    s->acceptor_ = std::thread([p = s.get()] { p->accept_loop(); });
    return s;
}

MessagesStandIn::~MessagesStandIn() {
    // stop_ is set first so accept_loop leaves within one 100 ms poll. It is joined before close
    // so it never polls a closed descriptor. Streaming loops also check stop_, so connection joins
    // finish early.
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    std::lock_guard g(lock_);
    for (auto& t : connections_) t.join();
}

void MessagesStandIn::accept_loop() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The short timeout lets the loop recheck stop_.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard g(lock_);
        // Threads are only added here, never removed, and are all joined by the destructor.
        connections_.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

void MessagesStandIn::serve(int fd) {
    std::string path, body;
    if (!read_request(fd, path, body)) return;
    // Counts every fully read request, including count_tokens and 404 replies.
    ++requests_;
    // Checked first because "/v1/messages" is a prefix of this path.
    if (path.find("/v1/messages/count_tokens") == 0) return send_json(fd, 200, {{"input_tokens", 12}});
    if (path.find("/v1/messages") != 0) return send_json(fd, 404, json::object());
    // Parsing without exceptions turns invalid JSON into a discarded value.
    const json request = json::parse(body, nullptr, false);
    if (request.is_discarded()) return send_json(fd, 404, json::object());
    std::string prompt;
    const Reply reply = reply_for(
        request,
        [this](const std::string& id) {
            // Other connection threads insert into failing_calls_ concurrently.
            std::lock_guard g(lock_);
            return failing_calls_.count(id) != 0;
        },
        &prompt);
    if (!prompt.empty()) {
        std::lock_guard g(prompt_lock_);
        latest_prompt_ = prompt;
    }
    // Every message request consumes an id, even one answered with text. The third such request
    // gives toolu_3 and message id msg_toolu_3.
    const std::string tool_id = "toolu_" + std::to_string(++tool_ids_);
    const bool tool = reply == Reply::Tool || reply == Reply::SlowTool || reply == Reply::FailTool;
    const char* command = reply == Reply::SlowTool   ? kSlowCommand
                          : reply == Reply::FailTool ? kFailCommand
                                                     : kToolCommand;
    if (reply == Reply::FailTool) {
        // A later tool_result carrying this id makes reply_for return AfterFailure.
        std::lock_guard g(lock_);
        failing_calls_.insert(tool_id);
    }
    const json tool_input = {{"command", command}, {"description", "Run the command"}};
    const bool slow = reply == Reply::Long || reply == Reply::AfterFailure;
    // Slow replies stream numbered words instead; the non-streaming path answers "Long.".
    const std::string text = slow ? std::string() : "Done.";
    json message = {{"id", "msg_" + tool_id},       {"type", "message"},        {"role", "assistant"},
                    {"model", request.value("model", "claude")}, {"content", json::array()},
                    {"stop_reason", nullptr},        {"stop_sequence", nullptr},
                    {"usage", {{"input_tokens", 12}, {"output_tokens", 1}}}};
    const char* stop_reason = tool ? "tool_use" : "end_turn";
    // A missing "stream" field counts as false.
    if (!request.value("stream", false)) {
        message["content"] = tool
                                 ? json::array({{{"type", "tool_use"}, {"id", tool_id}, {"name", "Bash"}, {"input", tool_input}}})
                                 : json::array({{{"type", "text"}, {"text", slow ? "Long." : text}}});
        message["stop_reason"] = stop_reason;
        return send_json(fd, 200, message);
    }
    // No content-length; closing the connection ends the stream.
    if (!send_all(fd, "HTTP/1.1 200 OK\r\ncontent-type: text/event-stream\r\ncache-control: no-cache\r\n"
                      "connection: close\r\n\r\n"))
        return;
    // message_start carries empty content and a null stop_reason; the real stop_reason follows in
    // message_delta.
    if (!send_event(fd, "message_start", {{"type", "message_start"}, {"message", message}})) return;
    if (tool) {
        send_event(fd, "content_block_start",
                   {{"type", "content_block_start"}, {"index", 0},
                    {"content_block", {{"type", "tool_use"}, {"id", tool_id}, {"name", "Bash"}, {"input", json::object()}}}});
        // The whole tool input goes in one input_json_delta.
        send_event(fd, "content_block_delta",
                   {{"type", "content_block_delta"}, {"index", 0},
                    {"delta", {{"type", "input_json_delta"}, {"partial_json", tool_input.dump()}}}});
    } else {
        send_event(fd, "content_block_start",
                   {{"type", "content_block_start"}, {"index", 0}, {"content_block", {{"type", "text"}, {"text", ""}}}});
        // A minute for the long answer, 10 s after a failed tool.
        const int words = reply == Reply::Long ? 300 : reply == Reply::AfterFailure ? 50 : 1;
        // 300 words × 200 ms is 60 s, and 50 × 200 ms is 10 s. A plain reply sends one "Done."
        // piece without delay. stop_ ends the loop early during destruction.
        for (int i = 0; i < words && !stop_; ++i) {
            if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::string piece = slow ? "word" + std::to_string(i) + " " : text;
            if (!send_event(fd, "content_block_delta",
                            {{"type", "content_block_delta"}, {"index", 0}, {"delta", {{"type", "text_delta"}, {"text", piece}}}}))
                return;  // the client went away (the user interrupted)
        }
    }
    // Results are ignored here; the connection is closed after serve returns either way.
    send_event(fd, "content_block_stop", {{"type", "content_block_stop"}, {"index", 0}});
    send_event(fd, "message_delta",
               {{"type", "message_delta"}, {"delta", {{"stop_reason", stop_reason}, {"stop_sequence", nullptr}}},
                {"usage", {{"output_tokens", 5}}}});
    send_event(fd, "message_stop", {{"type", "message_stop"}});
}

}  // namespace orvane::test
