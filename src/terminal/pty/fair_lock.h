// A lock that serves waiters in the order they arrived (a ticket lock), so a
// thread that takes it in a tight loop cannot starve another that waits.
// std::mutex gives no such promise.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

namespace orvane {

class FairLock {
public:
    void lock() {
        std::unique_lock g(m_);
        const std::uint64_t ticket = next_++;
        turn_.wait(g, [&] { return serving_ == ticket; });
    }
    // Takes the lock only when nobody holds it or waits for it.
    bool try_lock() {
        std::lock_guard g(m_);
        if (serving_ != next_) return false;
        ++next_;
        return true;
    }
    // Threads that hold the lock or wait for it.
    std::uint64_t queued() {
        std::lock_guard g(m_);
        return next_ - serving_;
    }
    void unlock() {
        {
            std::lock_guard g(m_);
            ++serving_;
        }
        turn_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable turn_;
    std::uint64_t next_ = 0;
    std::uint64_t serving_ = 0;
};

// A value that is only reached with its fair lock held.
template <class T>
class FairLocked {
public:
    template <class... Args>
    explicit FairLocked(Args&&... args) : value_(std::forward<Args>(args)...) {}

    class Guard {
    public:
        explicit Guard(FairLocked& o) : o_(o) { o_.lock_.lock(); }
        ~Guard() { o_.lock_.unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        T& operator*() { return o_.value_; }
        T* operator->() { return &o_.value_; }

    private:
        FairLocked& o_;
    };

    Guard lock() { return Guard(*this); }

    // Runs f with the value when the lock is free at once; false otherwise.
    template <class F>
    bool try_with(F&& f) {
        if (!lock_.try_lock()) return false;
        struct Release {
            FairLock& l;
            ~Release() { l.unlock(); }
        } release{lock_};
        f(value_);
        return true;
    }

private:
    FairLock lock_;
    T value_;
};

}  // namespace orvane
