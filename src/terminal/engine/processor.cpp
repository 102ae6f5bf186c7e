#include "terminal/engine/processor.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "terminal/engine/terminal.h"

namespace orvane::term {

namespace {
constexpr std::string_view kSyncEnd = "\x1b[?2026l";

// Bytes of `in` through the first end marker, or npos. The search steps from
// one '?' to the next: a redraw holds a hundred escapes for every few '?'.
std::size_t through_sync_end(std::string_view in) {
    std::size_t from = 0;
    while (from < in.size()) {
        const void* q = std::memchr(in.data() + from, '?', in.size() - from);
        if (!q) break;
        const std::size_t at = std::size_t(static_cast<const char*>(q) - in.data());
        if (at >= 2 && in.compare(at - 2, kSyncEnd.size(), kSyncEnd) == 0) return at - 2 + kSyncEnd.size();
        from = at + 1;
    }
    return std::string_view::npos;
}
}  // namespace

Processor::Processor() = default;
Processor::~Processor() = default;

void Processor::advance(Terminal& term, std::span<const uint8_t> bytes) {
    const uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    bool applied = false;
    while (n > 0) {
        if (!holding_) {
            std::size_t used = parser_.advance(term.sink(), p, n);
            applied = true;
            p += used;
            n -= used;
            set_holding(term.modes_.sync_update);
            continue;
        }
        // An update is open: hold bytes until it closes or the bound is hit.
        // Only the bytes up to the end marker are held, so a large chunk
        // holding many updates is copied once, not once per update.
        std::size_t room = kSyncLimit - held_.size();
        std::size_t take = n < room ? n : room;
        std::string_view in(reinterpret_cast<const char*>(p), take);
        std::size_t cut = std::string_view::npos;  // bytes of `in` through the end marker
        std::size_t tail = std::min(held_.size(), kSyncEnd.size() - 1);
        if (tail > 0) {
            // A marker split between what is held and these bytes.
            std::string seam = held_.substr(held_.size() - tail);
            seam.append(in.substr(0, kSyncEnd.size() - 1));
            std::size_t at = seam.find(kSyncEnd);
            if (at != std::string::npos) cut = at + kSyncEnd.size() - tail;
        }
        if (cut == std::string_view::npos) cut = through_sync_end(in);
        if (cut != std::string_view::npos) {
            if (held_.empty()) {
                // The whole update is in this chunk, which the caller applies
                // at once: nothing needs holding.
                set_holding(false);
                apply(term, p, cut);
            } else {
                held_.append(in.substr(0, cut));
                flush_held(term, held_.size());
            }
            p += cut;
            n -= cut;
            applied = true;
            continue;
        }
        held_.append(in);
        p += take;
        n -= take;
        if (held_.size() >= kSyncLimit) {
            // The bound ends the update: everything held is applied at once.
            end_held(term);
            applied = true;
        }
    }
    if (applied) term.chunk_done();
}

// An update reopened inside the bytes applies them all the same; one left
// open at their end holds what follows.
void Processor::apply(Terminal& term, const uint8_t* p, std::size_t n) {
    while (n > 0) {
        std::size_t used = parser_.advance(term.sink(), p, n);
        p += used;
        n -= used;
    }
    if (term.modes_.sync_update) set_holding(true);
}

void Processor::end_held(Terminal& term) {
    flush_held(term, held_.size());
    term.modes_.sync_update = false;
    set_holding(false);
}

void Processor::end_update(Terminal& term) {
    if (!holding_) return;
    end_held(term);
    term.chunk_done();
}

void Processor::set_holding(bool on) {
    if (on == holding_) return;
    holding_ = on;
    holding_since_.store(on ? std::chrono::steady_clock::now().time_since_epoch().count() : 0,
                         std::memory_order_relaxed);
}

std::optional<std::chrono::steady_clock::time_point> Processor::holding_since() const {
    const std::int64_t t = holding_since_.load(std::memory_order_relaxed);
    if (t == 0) return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(t));
}

void Processor::flush_held(Terminal& term, std::size_t len) {
    std::string bytes = std::move(held_);
    held_.clear();
    set_holding(false);
    apply(term, reinterpret_cast<const uint8_t*>(bytes.data()), len);
    // Give the buffer's storage back for the next update.
    held_.swap(bytes);
    held_.clear();
}

}  // namespace orvane::term
