/*
 * Checks the update service for a newer stable release. A background thread waits, runs a web
 * request, parses the reply and stores any UpdateInfo in a shared slot under its lock, then asks
 * for a repaint. The UI reads the slot through read_update_info. The parsing path guards the
 * reply's size and nesting, refuses duplicate keys, and accepts only a reply whose shape is
 * complete and which lists an asset for this system and processor.
 */
#include "integration/update_check.h"

#include <chrono>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "integration/service.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/web_request.h"
#include "text/unicode.h"
#include "version/version.h"

namespace orvane {

namespace {

using nlohmann::json;

// Deeper nesting than any reply of the service has is refused before it is
// parsed, so a hostile reply cannot make the parsed tree large or deep.
constexpr int kMaxJsonDepth = 16;

// Counts brackets outside strings only; backslash escapes are followed, so "\"[" does not count.
// Example: [[1]] reaches depth 2. Unbalanced text is left for the parser to reject.
bool nesting_within(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Parses one JSON value, refusing an object that names a key twice.
std::optional<json> parse_strict(const std::string& text) {
    // Both the size and the depth are checked on the raw text before any tree is built.
    if (text.size() > platform::kWebReplyLimit || !nesting_within(text, kMaxJsonDepth)) return std::nullopt;
    std::vector<std::vector<std::string>> keys;  // per open object
    bool duplicate = false;
    // Each open object gets its own list of seen keys, so the same key in sibling or nested
    // objects is allowed. Example: {"a":1,"a":2} is refused.
    auto cb = [&](int, json::parse_event_t ev, json& parsed) {
        switch (ev) {
            case json::parse_event_t::object_start: keys.emplace_back(); break;
            case json::parse_event_t::object_end: keys.pop_back(); break;
            case json::parse_event_t::key: {
                auto& seen = keys.back();
                const auto& k = parsed.get_ref<const std::string&>();
                for (const auto& s : seen)
                    if (s == k) duplicate = true;
                seen.push_back(k);
                break;
            }
            default: break;
        }
        // Returning true keeps every value, so the callback only watches the parse and never
        // prunes it.
        return true;
    };
    // With exceptions off, a syntax error gives a discarded value rather than throwing.
    json v = json::parse(text, cb, /*allow_exceptions=*/false);
    if (v.is_discarded() || duplicate) return std::nullopt;
    return v;
}

const json* member(const json& obj, const char* key) {
    auto it = obj.find(key);
    // A pointer into obj, valid only while obj lives; nullptr when the key is absent.
    return it == obj.end() ? nullptr : &*it;
}

}  // namespace

std::optional<UpdateInfo> parse_check_response(std::string_view body) {
    // The body is made valid UTF-8 first, so stray bytes in it are replaced rather than failing
    // the JSON parse.
    auto parsed = parse_strict(text::utf8_lossy(body));
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const json& top = *parsed;

    const json* available = member(top, "updateAvailable");
    if (!available || !available->is_boolean()) return std::nullopt;
    const json* latest = member(top, "latest");
    // A null or missing "latest" means no update.
    if (!latest || latest->is_null()) return std::nullopt;
    if (!latest->is_object()) return std::nullopt;

    const json* version = member(*latest, "version");
    if (!version || !version->is_string()) return std::nullopt;
    UpdateInfo info{version->get<std::string>(), ""};
    // "notes" is optional and stays empty when absent, but a non-string value rejects the whole
    // reply.
    if (const json* notes = member(*latest, "notes")) {
        if (!notes->is_string()) return std::nullopt;
        info.notes = notes->get<std::string>();
    }
    bool matches = false;
    if (const json* assets = member(*latest, "assets")) {
        if (!assets->is_array()) return std::nullopt;
        // Every asset is checked, even after a match, so one malformed entry rejects the reply.
        for (const json& a : *assets) {
            if (!a.is_object()) return std::nullopt;
            const json* os = member(a, "os");
            const json* arch = member(a, "arch");
            if (!os || !os->is_string() || !arch || !arch->is_string()) return std::nullopt;
            if (os->get_ref<const std::string&>() == platform::release_os() &&
                arch->get_ref<const std::string&>() == kReleaseArch)
                matches = true;
        }
    }
    // The answer is read only after the whole shape has been checked. A malformed reply and "no
    // update" both give nullopt.
    if (!available->get<bool>() || !matches) return std::nullopt;
    return info;
}

std::string update_check_url(const std::string& base) {
    // Example: version 1.2.3 gives {base}/api/updates/check?current=1.2.3&channel=stable.
    return base + "/api/updates/check?current=" + std::string(kVersion) + "&channel=stable";
}

void run_one_update_check(const UpdateInfoShare& share, const platform::Repaint& repaint,
                          const std::string& base) {
    platform::ProcessOptions o;
    o.output_limit = platform::kWebOutputLimit;
    auto result = platform::run_process(platform::web_get_argv(update_check_url(base)), o);
    // A failed request or an unusable reply leaves the previous value in the share unchanged.
    if (!result.success()) return;
    auto info = parse_check_response(result.out);
    if (!info) return;
    {
        // The lock is released before the repaint request.
        std::lock_guard g(share->lock);
        share->value = std::move(info);
    }
    repaint.request();
}

void run_update_check(UpdateInfoShare share, platform::Repaint repaint) {
    // The first check waits 8 s after the thread starts, then one runs every 6 hours for as long
    // as the program runs.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const std::string base = update_service_base();
    for (;;) {
        run_one_update_check(share, repaint, base);
        std::this_thread::sleep_for(std::chrono::hours(6));
    }
}

std::optional<UpdateInfo> read_update_info(const UpdateInfoShare& share) { return read_shared(share); }

}  // namespace orvane
