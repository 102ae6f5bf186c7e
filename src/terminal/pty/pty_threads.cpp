#include "terminal/pty/pty_threads.h"

#include <vector>

#include "terminal/engine/processor.h"
#include "terminal/osc/osc_folder.h"
#include "terminal/pty/repaint_pace.h"

namespace orvane {

void record_output(TabShared& s, SessionClock::time_point now, std::optional<std::string> folder,
                   bool left_alt_screen) {
    // What was typed into a full-screen program went with it.
    if (left_alt_screen) s.unsent_chars = 0;
    auto gap = now > s.last_output ? now - s.last_output : SessionClock::duration::zero();
    if (std::chrono::duration_cast<std::chrono::milliseconds>(gap).count() >= kBurstGapMs) s.burst_start = now;
    s.last_output = now;
    if (folder) s.working_folder = std::move(*folder);
}

void pty_reader_thread(platform::PtyReader& reader, std::shared_ptr<FairLocked<term::Terminal>> terminal,
                       std::shared_ptr<term::Processor> processor, std::shared_ptr<ScreenMailbox> screen,
                       Shared<TabShared> shared, platform::Repaint repaint) {
    std::vector<char> buf(kReadChunk);
    term::OscScanner scanner;
    RepaintPace pace;
    // Exits seen so far; a held synchronized update may apply one on the GUI
    // thread, and the next chunk then finds it.
    std::uint64_t alt_exits_seen = terminal->lock()->alt_screen_exits();
    for (;;) {
        long n = reader.read(buf.data(), buf.size());
        if (n <= 0) break;
        const std::string_view chunk(buf.data(), static_cast<std::size_t>(n));
        std::optional<std::string> folder = scanner.scan(chunk);
        bool left_alt_screen = false;
        {
            auto term = terminal->lock();
            processor->advance(*term, chunk);
            left_alt_screen = term->alt_screen_exits() != alt_exits_seen;
            alt_exits_seen = term->alt_screen_exits();
            if (screen) screen->offer_if_asked(*term);
        }
        bool shown;
        {
            std::lock_guard g(shared->lock);
            record_output(shared->value, SessionClock::now(), std::move(folder), left_alt_screen);
            shown = shared->value.shown;
        }
        // A full buffer means the console holds more: the reader is behind.
        const RepaintPace::Ask ask =
            pace.after(RepaintPace::Clock::now(), shown, static_cast<std::size_t>(n) == buf.size());
        repaint.request_after(std::chrono::ceil<std::chrono::milliseconds>(ask.after));
        if (ask.quiet) repaint.request_when_quiet();
    }
    {
        std::lock_guard g(shared->lock);
        shared->value.running = false;
        shared->value.ended_at = SessionClock::now();
    }
    repaint.request();
}

void pty_writer_thread(InputReceiver& rx, platform::PtyWriter& writer) {
    while (auto buffer = rx.recv()) {
        if (!writer.write_all(buffer->data(), buffer->size())) return;
        if (!writer.flush()) return;
    }
}

void TermEventProxy::send_event(const term::Event& event) {
    switch (event.kind) {
        case term::EventKind::PtyWrite:
            input_tx_.send_reply(event.text);
            break;
        case term::EventKind::Bell: {
            std::lock_guard g(shared_->lock);
            shared_->value.bell = true;
            break;
        }
        default:
            // Titles, clipboard requests, colour and size queries and the
            // rest get no effect and no answer.
            break;
    }
}

}  // namespace orvane
