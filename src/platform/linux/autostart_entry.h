// The XDG autostart entry ~/.config/autostart/orvane.desktop (under
// $XDG_CONFIG_HOME when that is set) that starts this executable at sign-in.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace orvane::platform {

// The Exec value that runs `exe` with no arguments: the path quoted for the
// desktop-entry Exec key, then escaped as a desktop-entry string.
std::string desktop_exec_value(const std::string& exe);

// The entry's whole text for `exe`.
std::string autostart_entry(const std::string& exe);

// The autostart folder; absent when neither XDG_CONFIG_HOME nor HOME gives one.
std::optional<std::filesystem::path> autostart_dir();

// Whether an entry's text is switched off the way desktops do it: Hidden=true
// or X-GNOME-Autostart-enabled=false in its [Desktop Entry] group.
bool autostart_entry_disabled(const std::string& text);

// Writes (through a temporary file and a rename) or removes the entry in
// `dir`. An entry already absent is no error. Returns an error text.
std::optional<std::string> set_launch_at_sign_in_in(const std::filesystem::path& dir,
                                                    const std::string& exe, bool enable);

}  // namespace orvane::platform
