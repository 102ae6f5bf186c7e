// FNV-1a over the facts of a folder tree, enough to tell two states of one
// tree apart; each system's tree_stamp feeds it what it can see.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvane::platform {

struct StampHash {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void value(const T& v) { bytes(&v, sizeof v); }
};

}  // namespace orvane::platform
