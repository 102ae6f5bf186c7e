// A value shared between the GUI thread and one worker: one lock, one value.
// Workers build a new value outside the lock and replace it under the lock.
#pragma once
#include <memory>
#include <mutex>

namespace orvane {

template <class T>
struct SharedCell {
    std::mutex lock;
    T value{};
};

template <class T>
using Shared = std::shared_ptr<SharedCell<T>>;

template <class T>
Shared<T> make_shared_cell(T initial = T{}) {
    auto s = std::make_shared<SharedCell<T>>();
    s->value = std::move(initial);
    return s;
}

// A copy of the value taken under its lock.
template <class T>
T read_shared(const Shared<T>& s) {
    std::lock_guard g(s->lock);
    return s->value;
}

// Replaces the value when it differs; returns whether it did.
template <class T>
bool replace_if_changed(const Shared<T>& s, T next) {
    std::lock_guard g(s->lock);
    if (s->value == next) return false;
    s->value = std::move(next);
    return true;
}

}  // namespace orvane
