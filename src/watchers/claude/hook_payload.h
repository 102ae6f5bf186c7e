// What Claude Code tells a hook on its standard input: a JSON object naming
// the event and, for notifications, their kind. The `hook` command chooses
// its state word from it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// Claude Code's payloads are small; a tool's output can make one large, and
// the event's name comes before it.
inline constexpr std::size_t kMaxHookPayloadBytes = 64 * 1024;

struct HookEvent {
    std::string name;                              // "hook_event_name"
    std::optional<std::string> notification_type;  // "notification_type"
};

// The event of a payload. A complete payload must be one valid JSON object;
// a cut one (past the size bound or the time-out) counts with the members
// read before the cut. Absent when no event name was found.
std::optional<HookEvent> parse_hook_payload(std::string_view bytes, bool complete);

// Whether a matcher of names joined by "|" names `kind` exactly.
bool matcher_names(std::string_view matcher, std::string_view kind);

// The word the command acts on: the one the event calls for when a payload
// named one, the command line's word otherwise (entries written before
// payloads were read name their word there). Empty: leave the state alone.
std::string hook_word(const std::optional<HookEvent>& event, const std::string& argument);

}  // namespace orvane
