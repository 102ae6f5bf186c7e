#pragma once
// A small engine with its processor and a listener that records events.

#include <memory>
#include <string>
#include <vector>

#include "terminal/engine/processor.h"
#include "terminal/engine/terminal.h"

namespace orvane::term::testing {

struct Recorder : EventListener {
    std::vector<Event> events;
    void send_event(const Event& e) override { events.push_back(e); }
};

struct Engine {
    explicit Engine(std::size_t cols = 10, std::size_t lines = 4, std::size_t history = 100) {
        auto rec = std::make_unique<Recorder>();
        recorder = rec.get();
        term = std::make_unique<Terminal>(Dimensions{cols, lines}, history, std::move(rec));
    }
    Engine& feed(std::string_view bytes) {
        proc.advance(*term, bytes);
        return *this;
    }
    // Screen lines joined by '|', blanks at line ends removed.
    std::string screen() const {
        std::string out;
        for (std::size_t l = 0; l < term->screen_lines(); ++l) {
            if (l) out += '|';
            out += term->line_text(int32_t(l));
        }
        return out;
    }
    // Everything the engine wrote back to the shell.
    std::string replies() const {
        std::string out;
        for (auto& e : recorder->events)
            if (e.kind == EventKind::PtyWrite) out += e.text;
        return out;
    }
    Point cursor() const { return term->cursor_point(); }

    std::unique_ptr<Terminal> term;
    Processor proc;
    Recorder* recorder;
};

}  // namespace orvane::term::testing
