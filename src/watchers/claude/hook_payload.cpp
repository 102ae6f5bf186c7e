/*
 * Reads the hook's payload in one SAX pass that keeps only two top-level string members, then maps
 * the event to a state word through the rows of hook_bindings. parse_hook_payload drives the
 * parser. hook_word takes the first row whose event and, for a Notification, whose matcher fits;
 * matcher_names splits that matcher.
 */
#include "watchers/claude/hook_payload.h"

#include <nlohmann/json.hpp>

#include "watchers/claude/claude_hooks.h"

namespace orvane {

namespace {

// Picks the two top-level string members out of the event stream, so a
// payload cut part way still gives what came before the cut.
struct PayloadFields : nlohmann::json_sax<nlohmann::json> {
    int depth = 0;
    // Set only by a key at depth 1 and cleared by the next value or container, so a same-named key
    // nested deeper is never taken.
    bool at_root_key = false;
    std::string last_key;
    std::optional<std::string> event;
    std::optional<std::string> notification_type;
    bool failed = false;
    bool object_root = false;

    bool value() {
        at_root_key = false;
        return true;
    }
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool string(string_t& s) override {
        if (at_root_key && last_key == "hook_event_name") event = s;
        if (at_root_key && last_key == "notification_type") notification_type = s;
        return value();
    }
    bool start_object(std::size_t) override {
        // Only a document that opens with an object sets this; a top-level array or scalar leaves
        // it false.
        if (depth == 0) object_root = true;
        at_root_key = false;
        ++depth;
        return true;
    }
    bool key(string_t& k) override {
        at_root_key = depth == 1;
        last_key = k;
        return true;
    }
    bool end_object() override {
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        at_root_key = false;
        ++depth;
        return true;
    }
    bool end_array() override {
        --depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        failed = true;
        // Returning false stops the parse at the first error, and the fields read before it are
        // kept.
        return false;
    }
};

}  // namespace

std::optional<HookEvent> parse_hook_payload(std::string_view bytes, bool complete) {
    PayloadFields f;
    // Strict mode makes bytes after the first value an error.
    nlohmann::json::sax_parse(bytes, &f, nlohmann::json::input_format_t::json, true);
    // A cut payload skips this check, so {"hook_event_name":"Stop","tool_ou still yields Stop.
    if (complete && (f.failed || !f.object_root)) return std::nullopt;
    if (!f.event) return std::nullopt;
    return HookEvent{*f.event, f.notification_type};
}

bool matcher_names(std::string_view matcher, std::string_view kind) {
    while (true) {
        const auto bar = matcher.find('|');
        // substr(0, npos) takes the whole rest, so the last name is compared too. For
        // permission_prompt|agent_needs_input and the kind agent_needs_input, the first pass fails
        // and the second matches.
        if (matcher.substr(0, bar) == kind) return true;
        if (bar == std::string_view::npos) return false;
        matcher.remove_prefix(bar + 1);
    }
}

std::string hook_word(const std::optional<HookEvent>& event, const std::string& argument) {
    if (!event) return argument;
    for (const auto& b : hook_bindings) {
        if (b.event != event->name) continue;
        // A notification counts only of the kind its row's matcher names; the
        // other rows match every tool.
        if (event->name == "Notification" &&
            (!b.matcher || !event->notification_type || !matcher_names(*b.matcher, *event->notification_type)))
            continue;
        return std::string(b.word);
    }
    // Reached by an event with no row, or by a Notification whose kind no row's matcher names.
    return std::string();
}

}  // namespace orvane
