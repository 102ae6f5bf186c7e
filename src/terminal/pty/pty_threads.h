// The bodies of a tab's two threads and the engine's event listener.
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/pty.h"
#include "platform/repaint.h"
#include "terminal/engine/event.h"
#include "terminal/engine/processor.h"
#include "terminal/engine/terminal.h"
#include "terminal/pty/fair_lock.h"
#include "terminal/pty/input_queue.h"
#include "terminal/pty/screen_copy.h"
#include "terminal/pty/tab_shared.h"

namespace orvane {

inline constexpr std::size_t kReadChunk = 65536;
// A gap in the output of this many whole milliseconds or more starts a new burst.
inline constexpr long long kBurstGapMs = 1001;

// "pty-reader": reads the console's output until it ends, scans it for
// working-folder reports, feeds it to the engine (one lock acquisition per
// chunk; a screen copy left in `screen` when the GUI asked for one), stamps
// the output times and requests a repaint per chunk, as soon as RepaintPace
// allows. Sets `running` false at the end. The processor is used under the
// terminal lock.
void pty_reader_thread(platform::PtyReader& reader, std::shared_ptr<FairLocked<term::Terminal>> terminal,
                       std::shared_ptr<term::Processor> processor, std::shared_ptr<ScreenMailbox> screen,
                       Shared<TabShared> shared, platform::Repaint repaint);

// Stamps one chunk of output at `now`: a new burst after a long enough gap
// (a clock reading earlier than last_output counts as no gap), last_output,
// and the chunk's folder when one was found. When the program left the
// alternate screen, what was typed into it is no longer unsent.
void record_output(TabShared& s, SessionClock::time_point now, std::optional<std::string> folder,
                   bool left_alt_screen = false);

// "pty-writer": writes each queued buffer to the console until the queue
// closes or a write fails.
void pty_writer_thread(InputReceiver& rx, platform::PtyWriter& writer);

// The engine's event listener of one tab: replies go straight into the
// input queue (not through write_to_tab), a bell is recorded, the rest is
// ignored.
class TermEventProxy final : public term::EventListener {
public:
    TermEventProxy(InputSender input_tx, Shared<TabShared> shared)
        : input_tx_(std::move(input_tx)), shared_(std::move(shared)) {}
    void send_event(const term::Event& event) override;

private:
    InputSender input_tx_;
    Shared<TabShared> shared_;
};

}  // namespace orvane
