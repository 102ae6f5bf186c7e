/*
 * Keeps the installation id on disk, makes a fresh session id for each run, and builds and posts
 * the JSON usage events. make_telemetry_ids combines obtain_install_id with a random session UUID.
 * run_heartbeat sends "open" and then loops wait-then-send, checking the shared atomic switch
 * before every send. Sending goes through post_usage_event, which either runs the request to its
 * end or leaves it running in a detached process.
 */
#include "integration/telemetry.h"

#include <chrono>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "integration/service.h"
#include "integration/uuid.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/web_request.h"
#include "text/unicode.h"
#include "version/version.h"

namespace orvane {

namespace {

const char* event_name(UsageEvent e) {
    switch (e) {
        case UsageEvent::Open: return "open";
        case UsageEvent::Heartbeat: return "heartbeat";
        case UsageEvent::Close: return "close";
    }
    // Reached only for a value outside the enumerators; it is reported as "open".
    return "open";
}

// Caps how much of the install_id file is read; a larger file is not used.
constexpr std::size_t kMaxInstallIdBytes = 4096;

// The text counts as valid only when utf8_lossy leaves it unchanged.
bool valid_utf8(const std::string& s) { return text::utf8_lossy(s) == s; }

}  // namespace

std::string usage_event_json(const TelemetryIds& ids, UsageEvent event) {
    // nlohmann's object keeps its keys sorted and dump() writes no white space.
    nlohmann::json body = {{"event", event_name(event)},
                           {"installId", ids.install_id},
                           {"os", platform::release_os()},
                           {"sessionId", ids.session_id},
                           {"version", kVersion}};
    return body.dump();
}

std::optional<std::string> obtain_install_id(const std::filesystem::path& config_dir) {
    const auto file = config_dir / "install_id";
    // A file that is not a short regular file holds no id and is replaced.
    if (auto read = platform::read_regular_file(file, {kMaxInstallIdBytes}); read.bytes && valid_utf8(*read.bytes)) {
        // The id is rewritten by format_uuid, so any form parse_uuid accepts is returned in one
        // canonical spelling. The file itself is left as it is.
        if (auto id = parse_uuid(text::trim_unicode_space(*read.bytes))) return format_uuid(*id);
    }
    auto fresh = random_uuid_v4();
    if (!fresh) return std::nullopt;
    std::string id = format_uuid(*fresh);
    std::error_code ec;
    // A failure to create the folder or to store the file gives no id at all, rather than an id
    // that would change on every start.
    std::filesystem::create_directories(config_dir, ec);
    if (ec) return std::nullopt;
    // A fresh file renamed into place: a start that stops half-way never
    // leaves half an id behind.
    if (platform::replace_small_file(file, id)) return std::nullopt;
    return id;
}

std::optional<TelemetryIds> make_telemetry_ids(const std::filesystem::path& config_dir) {
    auto install = obtain_install_id(config_dir);
    if (!install) return std::nullopt;
    auto session = random_uuid_v4();
    if (!session) return std::nullopt;
    return TelemetryIds{*install, format_uuid(*session)};
}

void post_usage_event(const std::string& base, const std::string& body, bool wait) {
    auto argv = platform::web_post_json_argv(base + "/api/telemetry/events", body);
    if (wait) {
        platform::ProcessOptions o;
        // When waiting, the child's output is capped at kWebOutputLimit.
        o.output_limit = platform::kWebOutputLimit;
        (void)platform::run_process(argv, o);
    }
    else
        (void)platform::spawn_detached(argv);
}

void run_heartbeat(std::shared_ptr<const TelemetryIds> ids, UsageSwitch on, HeartbeatHooks hooks) {
    // Missing hooks get defaults: a sleep of kHeartbeatInterval and a waiting post to the update
    // service.
    if (!hooks.wait) hooks.wait = [] { std::this_thread::sleep_for(kHeartbeatInterval); };
    if (!hooks.send)
        hooks.send = [base = update_service_base()](const std::string& body) { post_usage_event(base, body, true); };
    // "open" goes out only once, at the start. Turning the switch on later does not send it.
    if (on->load()) hooks.send(usage_event_json(*ids, UsageEvent::Open));
    for (;;) {
        // The wait comes before each heartbeat, and the default send blocks until the request
        // ends, so heartbeats are spaced one interval after each send ends.
        hooks.wait();
        if (on->load()) hooks.send(usage_event_json(*ids, UsageEvent::Heartbeat));
    }
}

}  // namespace orvane
