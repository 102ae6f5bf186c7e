// Random output of any kind never breaks the engine, and its memory stays
// bounded by the screen size and the history limit.
#include <gtest/gtest.h>

#include <vector>

#include "corpora.h"
#include "terminal/engine/chaos.h"

namespace orvane::term::testing {
namespace {

// Random bytes with escape-sequence material made likely, so that every
// parser state is visited often.
std::vector<uint8_t> random_bytes(uint64_t seed, std::size_t n) {
    bench::Rng r(seed);
    static const uint8_t kHot[] = {0x1b, '[', ']', 'P', '?', ';', ':', '0', '1', '2', '4', '9', 'm', 'h',
                                   'l', 'H', 'J', 'K', 'r', 0x07, '\\', 0x18, '\n', '\r', 0xe4, 0xb8, 0xad,
                                   0xcc, 0x81, 0xf0, 0x9f, 0x98, '$', 'p', ' ', 'q', 't', 'b', '@', 'P'};
    std::vector<uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        uint64_t v = r.next();
        out[i] = (v & 3) == 0 ? uint8_t(v >> 8) : kHot[(v >> 8) % sizeof kHot];
    }
    return out;
}

TEST(RandomInput, TenMegabytesWithResizesScrollsAndSelections) {
    Terminal t({80, 24}, 2000);
    Processor p;
    const std::size_t total = 10 * 1024 * 1024, chunk = 64 * 1024;
    std::size_t peak = 0;
    for (std::size_t done = 0, seed = 1; done < total; done += chunk, ++seed) {
        std::vector<uint8_t> bytes = random_bytes(seed, chunk);
        ASSERT_TRUE(drive_engine(t, p, bytes.data(), bytes.size())) << "chunk " << seed;
        peak = std::max(peak, t.memory_bytes());
    }
    // Screens at most 140x50 plus 2000 history lines, zero-width side tables
    // bounded per cell: far below this bound.
    EXPECT_LT(peak, std::size_t(64) << 20);
    EXPECT_LE(p.held_bytes(), Processor::kSyncLimit);
}

TEST(RandomInput, PlainRandomBytes) {
    Terminal t({30, 10}, 100);
    Processor p;
    bench::Rng r(99);
    std::vector<uint8_t> bytes(1 << 20);
    for (auto& b : bytes) b = uint8_t(r.next());
    p.advance(t, bytes);
    EXPECT_TRUE(engine_invariants_hold(t));
}

}  // namespace
}  // namespace orvane::term::testing
