/*
 * Manages a desktop autostart entry for the program. It builds the entry's text, picks the
 * autostart folder from XDG_CONFIG_HOME or the home folder, and writes or removes orvane.desktop
 * there. It can also read an existing entry back to see whether the desktop has switched it off.
 * set_launch_at_sign_in finds the folder and the running executable's path, then hands both to
 * set_launch_at_sign_in_in, which takes the folder as a parameter. Failures come back as a message
 * string, and an empty optional means success.
 */
#include "platform/launch_at_sign_in.h"

#include <string_view>
#include <system_error>

#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/linux/autostart_entry.h"
#include "platform/path_text.h"
#include "platform/system.h"

namespace orvane::platform {

// Escapes in two passes, and their order matters. The Exec quoting comes first, then the general
// string escapes, so every backslash added by the first pass is doubled by the second. Example:
// /a$b becomes "/a\$b" after the first pass and "/a\\$b" in the result.
std::string desktop_exec_value(const std::string& exe) {
    // Inside a quoted Exec argument ", `, $ and \ take a backslash; % is
    // doubled so it is no field code.
    std::string quoted = "\"";
    for (char c : exe) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        // A percent sign is written twice, so 50% becomes 50%%.
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Then the general string escapes of the file format.
    std::string out;
    // Newline, tab and carriage return become escape sequences, so the value stays on the single
    // Exec line.
    for (char c : quoted) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string autostart_entry(const std::string& exe) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orvane\n"
           "Exec=" + desktop_exec_value(exe) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// Only a non-empty, absolute XDG_CONFIG_HOME counts; a relative one falls back to
// ~/.config/autostart. With no home folder either, there is no folder.
std::optional<std::filesystem::path> autostart_dir() {
    if (auto x = get_env("XDG_CONFIG_HOME"); x && !x->empty() && x->front() == '/')
        return std::filesystem::path(*x) / "autostart";
    if (auto home = home_dir()) return *home / ".config" / "autostart";
    return std::nullopt;
}

std::optional<std::string> set_launch_at_sign_in_in(const std::filesystem::path& dir,
                                                    const std::string& exe, bool enable) {
    const auto target = dir / "orvane.desktop";
    std::error_code ec;
    // Disabling needs no folder, and an entry that is already absent counts as success.
    if (!enable) {
        std::filesystem::remove(target, ec);  // false without error when absent
        if (ec) return ec.message();
        return std::nullopt;
    }
    // The folder may not exist yet, so it and its parents are created before writing.
    std::filesystem::create_directories(dir, ec);
    if (ec) return ec.message();
    // The text goes to a .tmp sibling in the same folder first, and replace_file_contents then
    // puts it in place under the final name; its result is returned unchanged.
    return replace_file_contents(target, dir / "orvane.desktop.tmp", autostart_entry(exe));
}

namespace {

// Strips spaces, tabs and carriage returns at both ends, so lines from CRLF files compare cleanly.
// An all-blank line gives an empty string.
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

// Keys count only inside the [Desktop Entry] group; any other group header switches matching off
// until that header appears again. Blank lines, # comments and lines without '=' are skipped.
bool autostart_entry_disabled(const std::string& text) {
    bool in_entry = false;
    std::size_t pos = 0;
    // Using <= reads a last line that has no trailing newline. If the text ends in a newline, the
    // final pass sees an empty line and pos then moves past the end.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(std::string_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            in_entry = line == "[Desktop Entry]";
            continue;
        }
        const auto eq = line.find('=');
        if (!in_entry || eq == std::string::npos) continue;
        // Key and value are trimmed, so "Hidden = true" matches; the comparison is exact and
        // case-sensitive.
        const std::string key = trimmed(std::string_view(line).substr(0, eq));
        const std::string value = trimmed(std::string_view(line).substr(eq + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return true;
    }
    return false;
}

bool launch_at_sign_in_disabled_by_desktop() {
    auto dir = autostart_dir();
    if (!dir) return false;
    // Reads at most 64 KiB (64 << 10 = 65536 bytes). When no bytes come back, the entry counts as
    // not disabled.
    FileRead read = read_regular_file(*dir / "orvane.desktop", {64u << 10});
    return read.bytes && autostart_entry_disabled(*read.bytes);
}

std::optional<std::string> set_launch_at_sign_in(bool enable) {
    auto dir = autostart_dir();
    if (!dir) return std::string("no home folder");
    std::string exe;
    // The executable path is only needed when enabling; disabling passes an empty string that
    // set_launch_at_sign_in_in never uses.
    if (enable) {
        auto path = current_exe();
        if (!path) return std::string("the running executable's path is unknown");
        exe = path_to_utf8(*path);
    }
    return set_launch_at_sign_in_in(*dir, exe, enable);
}

}  // namespace orvane::platform
