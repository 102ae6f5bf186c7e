/*
 * Turns the settings record into the text of config.toml and writes it to disk. format_config
 * emits the top-level keys in a fixed order, then the [tab_names] table, then one [[session]]
 * table per saved tab. write_config_file makes the parent folder, then hands that text to
 * platform::replace_file_contents together with a temporary name unique to this process and this
 * call.
 */
#include <atomic>
#include <system_error>

#include "config/config.h"
#include "config/path_bytes.h"
#include "config/toml_text.h"
#include "config/utf8.h"
#include "platform/file_replace.h"
#include "platform/system.h"

namespace orvane {
namespace {

void line(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += " = ";
    out += value;
    out += '\n';
}

const char* boolean(bool b) { return b ? "true" : "false"; }

// A name of this process's own for the temporary file, so that two running
// instances saving at once never write into the same temporary file.
std::filesystem::path temp_path_for(const std::filesystem::path& path) {
    static std::atomic<std::uint64_t> counter{0};
    std::filesystem::path temp = path;
    // For "config.toml" in process 1234 on the first call, ".toml" is replaced by
    // "toml.1234-1.tmp", to which replace_extension adds the dot, giving "config.toml.1234-1.tmp";
    // the atomic counter also keeps concurrent saves within one process apart.
    temp.replace_extension("toml." + std::to_string(platform::current_pid()) + "-" +
                           std::to_string(++counter) + ".tmp");
    return temp;
}

}  // namespace

std::string format_config(const Config& c) {
    std::string out;
    line(out, "config_version", std::to_string(c.config_version));
    line(out, "font_size", toml_float(c.font_size));
    if (c.font_path) line(out, "font_path", toml_quoted(*c.font_path));
    if (c.shell) line(out, "shell", toml_quoted(*c.shell));
    line(out, "scrollback", std::to_string(c.scrollback));
    line(out, "background_opacity", toml_float(c.background_opacity));
    line(out, "live_wallpaper", boolean(c.live_wallpaper));
    line(out, "palette", toml_quoted(c.palette));
    line(out, "title", toml_quoted(c.title));
    line(out, "sidebar_width", toml_float(c.sidebar_width));
    line(out, "right_panel_width", toml_float(c.right_panel_width));
    line(out, "show_right_panel", boolean(c.show_right_panel));
    line(out, "done_badge_after_secs", toml_float(c.done_badge_after_secs));
    line(out, "launch_at_login", boolean(c.launch_at_login));
    line(out, "check_for_updates", boolean(c.check_for_updates));
    line(out, "usage_stats", boolean(c.usage_stats));
    // With no saved tabs no [[session]] table follows, so the key is written as an empty array
    // instead. It and every other top-level key must come before the [tab_names] header, since
    // TOML places each later key inside that table.
    if (c.session.empty()) out += "session = []\n";
    line(out, "active_tab", std::to_string(c.active_tab));
    out += "\n[tab_names]\n";
    for (const auto& [key, name] : c.tab_names) line(out, toml_key(key), toml_quoted(name));
    for (const auto& tab : c.session) {
        out += "\n[[session]]\n";
        line(out, "cwd", toml_quoted(tab.cwd));
        // A folder whose name is not UTF-8 also gets its exact bytes, so it
        // is restored rather than lost to the replacement characters.
        if (!utf8::valid(tab.cwd)) line(out, kCwdBytesKey, toml_quoted(escape_path_bytes(tab.cwd)));
    }
    return out;
}

std::optional<std::string> write_config_file(const Config& config, const std::filesystem::path& path) {
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        // A folder that cannot be created ends the save with its message before any file is
        // written; a bare file name has no parent and skips this step.
        if (ec) return ec.message();
    }
    return platform::replace_file_contents(path, temp_path_for(path), format_config(config));
}

}  // namespace orvane
