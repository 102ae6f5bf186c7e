/*
 * Reads the settings file under the home directory as JSON, refusing bytes that are not UTF-8 and
 * nesting that is too deep, and tells whether each binding in hook_bindings has a group running
 * this program's hook command. Installing reads and parses the file, copies it to a backup once,
 * merges one own group per event into the hooks object through with_own_hooks, and writes the
 * result with platform::replace_file_contents. A missing file counts as an empty object, and
 * failures come back as messages rather than exceptions.
 */
#include "watchers/claude/claude_hooks.h"


#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/path_text.h"
#include "platform/shell_words.h"
#include "platform/system.h"
#include "text/unicode.h"

namespace orvane {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct TextRead {
    // Separates an absent file, which callers treat as an empty document, from a read that failed.
    bool missing = false;
    std::string text;
    std::string error;  // set on any failure other than a missing file
};

TextRead read_text(const fs::path& path) {
    TextRead r;
    platform::FileRead read = platform::read_regular_file(path);
    r.missing = read.missing;
    // The error is kept only when the file exists, so missing and error are never both set.
    if (read.bytes) r.text = std::move(*read.bytes);
    else if (!read.missing) r.error = std::move(read.error);
    return r;
}

// The settings file is UTF-8 text; other bytes are a read failure, not a
// JSON one.
TextRead read_settings_text(const fs::path& path) {
    TextRead r = read_text(path);
    // utf8_lossy changes any invalid sequence, so output that differs from the input marks bytes
    // that are not UTF-8; a missing or unreadable file skips this check.
    if (!r.missing && r.error.empty() && text::utf8_lossy(r.text) != r.text)
        r.error = "stream did not contain valid UTF-8";
    return r;
}

// Thrown from the parser callback to stop the parse; caught below as a std::exception, its message
// becomes part of the returned error.
struct TooDeep : std::exception {
    const char* what() const noexcept override { return "nesting deeper than 128 levels"; }
};

std::variant<json, std::string> parse_json_text(const fs::path& path, const std::string& content) {
    // Empty or white-space-only content reads as an empty object, just as a missing file does.
    if (text::trim_unicode_space(content).empty()) return json::object();
    try {
        // The parser reports the depth of each value; deeper documents are
        // refused before they are built.
        json::parser_callback_t limit = [](int depth, json::parse_event_t ev, json&) {
            // The depth is checked as each object or array opens, so a document nested past
            // kMaxJsonDepth stops before any deeper value is built.
            if ((ev == json::parse_event_t::object_start || ev == json::parse_event_t::array_start) &&
                depth >= kMaxJsonDepth)
                throw TooDeep();
            return true;
        };
        // The true argument makes parse errors throw, so they reach the handler below along with
        // TooDeep.
        return json::parse(content, limit, true);
    } catch (const std::exception& e) {
        return platform::path_to_utf8(path) + " is not valid JSON: " + e.what();
    }
}

std::string os_error(const std::error_code& ec) { return ec.message(); }

// Appends to the whole file name rather than replacing its extension: settings.json becomes
// settings.json.orvane-backup.
fs::path with_suffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

HookInstallResult failure(const std::string& reason) {
    return {false, "Could not enable Claude integration: " + reason};
}

json own_group(const HookBinding& b, const std::string& exe_form) {
    // The command is the executable form, then " hook " and the binding's word; is_own_hook_entry
    // looks for that " hook " part. A matcher is written only when the binding has one.
    json entry = {{"command", exe_form + " hook " + std::string(b.word)}, {"timeout", 5}, {"type", "command"}};
    json group = {{"hooks", json::array({entry})}};
    if (b.matcher) group["matcher"] = std::string(*b.matcher);
    return group;
}

}  // namespace

std::optional<fs::path> claude_settings_path() {
    auto home = platform::home_dir();
    if (!home) return std::nullopt;
    return *home / ".claude" / "settings.json";
}

std::variant<json, std::string> read_json_file(const fs::path& path) {
    TextRead r = read_settings_text(path);
    // A missing file reads as an empty object, so a first install starts from nothing.
    if (r.missing) return json::object();
    if (!r.error.empty()) return r.error;
    return parse_json_text(path, r.text);
}

bool is_own_hook_entry(const json& entry) {
    if (!entry.is_object()) return false;
    auto cmd = entry.find("command");
    if (cmd == entry.end() || !cmd->is_string()) return false;
    // Both substrings are matched against the lower-cased command, so any casing of the program's
    // name matches.
    std::string lower = text::to_lower_unicode(cmd->get_ref<const std::string&>());
    return lower.find("orvane") != std::string::npos && lower.find(" hook ") != std::string::npos;
}

bool is_own_hook_group(const json& group) {
    if (!group.is_object()) return false;
    auto it = group.find("hooks");
    if (it == group.end() || !it->is_array()) return false;
    for (const auto& entry : *it)
        if (is_own_hook_entry(entry)) return true;
    return false;
}

bool claude_hooks_installed(const fs::path& settings_path) {
    auto read = read_json_file(settings_path);
    const json* root = std::get_if<json>(&read);
    if (!root || !root->is_object()) return false;
    auto hooks = root->find("hooks");
    if (hooks == root->end() || !hooks->is_object()) return false;
    for (const auto& b : hook_bindings) {
        auto ev = hooks->find(std::string(b.event));
        // Every binding needs its event array holding at least one own group; a missing or
        // malformed event, or a file that fails to read or parse, reads as not installed.
        if (ev == hooks->end() || !ev->is_array()) return false;
        bool found = false;
        for (const auto& g : *ev) found = found || is_own_hook_group(g);
        if (!found) return false;
    }
    return true;
}

bool claude_hooks_installed() {
    auto path = claude_settings_path();
    return path && claude_hooks_installed(*path);
}

json with_own_hooks(json root, const std::string& exe_form) {
    // A root that is not an object, and a hooks value that is not an object, are replaced with
    // empty ones; below, an event value that is not an array becomes an empty array.
    if (!root.is_object()) root = json::object();
    if (!root.contains("hooks") || !root["hooks"].is_object()) root["hooks"] = json::object();
    json& hooks = root["hooks"];
    for (const auto& b : hook_bindings) {
        json& list = hooks[std::string(b.event)];
        if (!list.is_array()) list = json::array();
        // Our group takes the place of the first one of ours; further ones
        // go. The user's own entries in a group of ours stay where they were.
        json kept = json::array();
        bool placed = false;
        // Example: [A, G1 holding ours and the user's U, G2 holding only ours] becomes [A, G1
        // holding only U, our new group]; G2 goes, as nothing of the user's is left in it.
        for (auto& g : list) {
            if (!is_own_hook_group(g)) {
                kept.push_back(std::move(g));
                continue;
            }
            json users = json::array();
            for (auto& entry : g["hooks"])
                if (!is_own_hook_entry(entry)) users.push_back(std::move(entry));
            if (!users.empty()) {
                g["hooks"] = std::move(users);
                kept.push_back(std::move(g));
            }
            if (!placed) kept.push_back(own_group(b, exe_form));
            placed = true;
        }
        // When the list has no group of ours, the new one is appended at its end.
        if (!placed) kept.push_back(own_group(b, exe_form));
        list = std::move(kept);
    }
    return root;
}

HookInstallResult install_claude_hooks(const std::optional<fs::path>& settings_path,
                                       const std::optional<fs::path>& exe) {
    if (!settings_path) return failure("cannot locate home directory");
    const fs::path& path = *settings_path;
    // A read failure stops the install before anything is written; a missing file is not a
    // failure.
    TextRead current = read_settings_text(path);
    if (!current.error.empty()) return failure(current.error);
    json root = json::object();
    if (!current.missing) {
        auto parsed = parse_json_text(path, current.text);
        if (auto* err = std::get_if<std::string>(&parsed)) return failure(*err);
        root = std::move(std::get<json>(parsed));
    }

    fs::path backup = with_suffix(path, ".orvane-backup");
    std::error_code ec;
    // symlink_status looks at the link itself, so a backup path that is a link, even a dangling
    // one, counts as existing.
    bool backup_exists = fs::exists(fs::symlink_status(backup, ec));
    // A backup is written only when the settings file exists and no backup does, so later installs
    // leave the earliest copy in place.
    if (!current.missing && !backup_exists) {
        fs::copy_file(path, backup, ec);
        if (ec) return failure(os_error(ec));
    }
    // This check comes after the backup, so the backup is made even when the install then fails
    // here.
    if (!exe) return failure("cannot locate the running executable");

    // A document that is not an object is replaced whole; that is only safe
    // while the backup holds exactly these bytes.
    if (!root.is_object() && !current.missing) {
        TextRead saved = read_text(backup);
        // Goes on only when the backup reads back byte for byte equal to the current file, as it
        // does right after being made; an unreadable or differing backup leaves the file
        // untouched.
        if (!saved.error.empty() || saved.missing || saved.text != current.text)
            return failure(platform::path_to_utf8(path) +
                           " does not hold a JSON object and an older backup exists; left unchanged");
    }

    json next = with_own_hooks(std::move(root), platform::hook_exe_path(*exe));
    // The output is indented by two spaces and not forced to ASCII; invalid UTF-8 in strings is
    // replaced instead of throwing.
    std::string bytes = next.dump(2, ' ', false, json::error_handler_t::replace);

    // Through a link to the file it names, so a settings file kept among
    // the user's dotfiles stays linked; the user's permissions stay too.
    fs::create_directories(path.parent_path(), ec);
    // Creating the parent directory lets a first install work before the settings folder exists.
    if (ec) return failure(os_error(ec));
    // The contents go through a temporary file next to the target; a returned message means the
    // write failed.
    if (auto err = platform::replace_file_contents(path, with_suffix(path, ".orvane-tmp"), bytes))
        return failure(*err);
    return {true, "Claude integration enabled in " + platform::path_to_utf8(path) + " (restart running Claude sessions)"};
}

// Uses the home directory's settings path and the running executable; when either is absent, the
// overload reports it as a failure.
HookInstallResult install_claude_hooks() { return install_claude_hooks(claude_settings_path(), platform::current_exe()); }

}  // namespace orvane
