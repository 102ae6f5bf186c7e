#include "platform/launch_at_sign_in.h"

#include <system_error>

#include "platform/file_replace.h"
#include "platform/linux/autostart_entry.h"
#include "platform/path_text.h"
#include "platform/system.h"

namespace orvane::platform {

std::string desktop_exec_value(const std::string& exe) {
    // Inside a quoted Exec argument ", `, $ and \ take a backslash; % is
    // doubled so it is no field code.
    std::string quoted = "\"";
    for (char c : exe) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // Then the general string escapes of the file format.
    std::string out;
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
    if (!enable) {
        std::filesystem::remove(target, ec);  // false without error when absent
        if (ec) return ec.message();
        return std::nullopt;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) return ec.message();
    return replace_file_contents(target, dir / "orvane.desktop.tmp", autostart_entry(exe));
}

std::optional<std::string> set_launch_at_sign_in(bool enable) {
    auto dir = autostart_dir();
    if (!dir) return std::string("no home folder");
    std::string exe;
    if (enable) {
        auto path = current_exe();
        if (!path) return std::string("the running executable's path is unknown");
        exe = path_to_utf8(*path);
    }
    return set_launch_at_sign_in_in(*dir, exe, enable);
}

}  // namespace orvane::platform
