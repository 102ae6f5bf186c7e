// Working-folder reports in a shell's output: OSC 9;9 (written by the
// PowerShell and cmd prompt hooks) and OSC 7 (file://host/path). The scanner
// only looks; the bytes still go to the terminal engine unchanged.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::term {

// The folder a report names, or nothing. `payload` is the report without
// ESC "]" and without its terminator. Never fails.
std::optional<std::string> parse_osc_folder(std::string_view payload);

enum class OscScanState { Ground, AfterEsc, InOsc, InOscEsc };

// Collects operating-system-command reports across chunks: the state and the
// payload survive from one chunk to the next, so a split report is found.
class OscScanner {
public:
    static constexpr std::size_t kMaxPayload = 4096;

    // Scans one chunk; returns the folder of the last report in it that names
    // one (reports that name none do not erase an earlier one).
    std::optional<std::string> scan(std::string_view chunk);

    OscScanState state() const { return state_; }

private:
    OscScanState state_ = OscScanState::Ground;
    std::string payload_;
};

}  // namespace orvane::term
