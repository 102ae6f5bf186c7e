// A tab's input queue: first in first out, byte buffers. Any number of
// senders, one receiver. The queue closes when every sender is released; the
// receiver still gets the buffers queued before that.
//
// What the user sends is never refused. The engine's replies to a program's
// queries are bounded: a program that floods queries while it reads nothing
// would otherwise pile up replies without end, and every key typed after
// them (Ctrl+C too) would wait behind the pile. Replies beyond the bound are
// dropped.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace orvane {

// Most reply bytes waiting to be written at any time.
inline constexpr std::size_t kPendingReplyBytes = 8 * 1024;

namespace detail {
struct QueuedInput {
    std::string bytes;
    bool reply = false;
};
struct InputQueueCore {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<QueuedInput> buffers;
    std::size_t reply_bytes = 0;  // of the replies queued
    std::size_t senders = 0;
    bool receiver_alive = true;
};
}  // namespace detail

class InputSender {
public:
    InputSender() = default;
    explicit InputSender(std::shared_ptr<detail::InputQueueCore> core) : core_(std::move(core)) { attach(); }
    InputSender(const InputSender& o) : core_(o.core_) { attach(); }
    InputSender(InputSender&& o) noexcept : core_(std::move(o.core_)) {}
    InputSender& operator=(InputSender o) noexcept {
        std::swap(core_, o.core_);
        return *this;
    }
    ~InputSender() { release(); }

    // Queues the buffer; false (the buffer dropped) once the receiver is gone.
    bool send(std::string buffer) const { return queue(std::move(buffer), false); }
    // Queues a reply to a program's query; false (dropped) also when the
    // replies already waiting would pass kPendingReplyBytes.
    bool send_reply(std::string buffer) const { return queue(std::move(buffer), true); }
    void release() {
        if (!core_) return;
        {
            std::lock_guard g(core_->lock);
            --core_->senders;
        }
        core_->ready.notify_all();
        core_.reset();
    }

private:
    bool queue(std::string buffer, bool reply) const {
        if (!core_) return false;
        {
            std::lock_guard g(core_->lock);
            if (!core_->receiver_alive) return false;
            if (reply) {
                if (core_->reply_bytes + buffer.size() > kPendingReplyBytes) return false;
                core_->reply_bytes += buffer.size();
            }
            core_->buffers.push_back({std::move(buffer), reply});
        }
        core_->ready.notify_one();
        return true;
    }
    void attach() {
        if (!core_) return;
        std::lock_guard g(core_->lock);
        ++core_->senders;
    }
    std::shared_ptr<detail::InputQueueCore> core_;
};

class InputReceiver {
public:
    explicit InputReceiver(std::shared_ptr<detail::InputQueueCore> core) : core_(std::move(core)) {}
    InputReceiver(InputReceiver&&) noexcept = default;
    InputReceiver(const InputReceiver&) = delete;
    ~InputReceiver() {
        if (!core_) return;
        std::lock_guard g(core_->lock);
        core_->receiver_alive = false;
        core_->buffers.clear();
    }
    // The next buffer; absent once the queue is closed and empty.
    std::optional<std::string> recv() {
        std::unique_lock g(core_->lock);
        core_->ready.wait(g, [&] { return !core_->buffers.empty() || core_->senders == 0; });
        if (core_->buffers.empty()) return std::nullopt;
        detail::QueuedInput b = std::move(core_->buffers.front());
        core_->buffers.pop_front();
        if (b.reply) core_->reply_bytes -= b.bytes.size();
        return std::move(b.bytes);
    }

private:
    std::shared_ptr<detail::InputQueueCore> core_;
};

struct InputQueue {
    InputSender sender;
    InputReceiver receiver;
};

inline InputQueue make_input_queue() {
    auto core = std::make_shared<detail::InputQueueCore>();
    return {InputSender(core), InputReceiver(core)};
}

}  // namespace orvane
