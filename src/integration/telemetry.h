// Anonymous usage events: "open", a "heartbeat" every 30 minutes and
// "close", each carrying the installation id, this run's id, the operating
// system and the version, and nothing else. Every failure is ignored.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orvane {

struct TelemetryIds {
    std::string install_id;  // hyphenated lower-case UUID
    std::string session_id;  // random v4 UUID made at this start
};

enum class UsageEvent { Open = 0, Heartbeat = 1, Close = 2 };

// The compact event body: {"event","installId","os","sessionId","version"}.
std::string usage_event_json(const TelemetryIds& ids, UsageEvent event);

// The installation id kept in config_dir/install_id: an existing file in any
// standard UUID form (white space around it allowed) is used as it stands;
// otherwise a new id is written (folders created). Absent when no id can be
// read or stored.
std::optional<std::string> obtain_install_id(const std::filesystem::path& config_dir);

// The ids for this run: the installation id and a fresh session id.
std::optional<TelemetryIds> make_telemetry_ids(const std::filesystem::path& config_dir);

// Sends one event body to `base`. With `wait`, runs the request to its end;
// without, starts it and lets it run on (even past the program's end).
void post_usage_event(const std::string& base, const std::string& body, bool wait);

// Whether usage events may go out: the usage-statistics setting as it is
// now, so unticking it stops the heartbeats at once.
using UsageSwitch = std::shared_ptr<std::atomic<bool>>;

inline constexpr std::chrono::seconds kHeartbeatInterval{1800};

// How the heartbeat thread waits between events and sends one body; the
// defaults sleep kHeartbeatInterval and post to the update service.
struct HeartbeatHooks {
    std::function<void()> wait;
    std::function<void(const std::string& body)> send;
};

// Body of the heartbeat thread: "open" at once, then "heartbeat" 1,800 s after
// each send has ended, each only while the switch is on; never returns
// unless a hook throws.
void run_heartbeat(std::shared_ptr<const TelemetryIds> ids, UsageSwitch on, HeartbeatHooks hooks = {});

}  // namespace orvane
