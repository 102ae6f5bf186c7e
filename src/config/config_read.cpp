/*
 * Turns config.toml's text into a Config record, or into one error line that says what was wrong
 * and where. read_config_text loads the file's bytes and refuses content that is not UTF-8.
 * parse_config refuses nesting that is too deep, parses the TOML, checks config_version, and hands
 * the table to config_from_table. config_from_table sends each root key through read_field to a
 * typed reader. Each reader returns an empty text on success, and the first error abandons the
 * whole record. load_config_file chains these steps and folds the outcome into the three-way
 * variant.
 */
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "config/config_toml.h"
#include "config/path_bytes.h"
#include "config/toml_nesting.h"
#include "config/utf8.h"
#include "platform/file_read.h"
#include "text/unicode.h"

namespace orvane {
namespace {

// What was found, in the reader's words: `integer `-1``, `string "yes"`.
std::string describe(const toml::node& n) {
    // Checked in this order. A node that is none of boolean, integer, float, string, table or
    // array is one of TOML's date or time kinds, and the last line reports all of them as
    // "datetime".
    if (auto b = n.as_boolean()) return std::string("boolean `") + (b->get() ? "true" : "false") + "`";
    if (auto i = n.as_integer()) return "integer `" + std::to_string(i->get()) + "`";
    if (auto f = n.as_floating_point()) {
        const double v = f->get();
        if (std::isnan(v)) return "floating point `NaN`";
        if (std::isinf(v)) return v < 0 ? "floating point `-inf`" : "floating point `inf`";
        char buf[64];
        // to_chars gives the shortest text that reads back to the same double, so 2.0 becomes "2"
        // and gets ".0" appended ("2.0"). A text such as "1e+20" already shows it is a float and
        // stays as it is.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string s(buf, r.ptr);
        if (s.find_first_of(".eE") == std::string::npos) s += ".0";
        return "floating point `" + s + "`";
    }
    if (auto s = n.as_string()) {
        std::string out = "string \"";
        for (unsigned char c : s->get()) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += char(c);
            } else if (c == '\n') {
                out += "\\n";
            } else if (c < 0x20 || c == 0x7f) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u{";
                if (c >= 0x10) out += hex[c >> 4];
                out += hex[c & 0xf];
                out += '}';
            } else {
                out += char(c);
            }
        }
        return out + "\"";
    }
    if (n.is_table()) return "map";
    if (n.is_array()) return "sequence";
    return "datetime";
}

std::string invalid_type(const toml::node& n, std::string_view expected) {
    return "invalid type: " + describe(n) + ", expected " + std::string(expected);
}

// Puts the key on a second line, for example "invalid type: string \"big\", expected f32\nin
// `font_size`".
std::string in_key(std::string text, std::string_view key) {
    return text + "\nin `" + std::string(key) + "`";
}

// Each reader returns an empty text on success, else the error.
std::string read_float(const toml::node& n, std::string_view key, float& out) {
    // A double beyond the float range becomes an infinity rather than an
    // undefined conversion; range correction then gives the default.
    if (auto f = n.as_floating_point()) {
        // For example, 1e39 exceeds the float maximum and becomes +inf, and -1e39 becomes -inf. An
        // integer such as 14 is accepted too and converted directly.
        const double d = f->get();
        out = std::isnan(d) || std::fabs(d) <= std::numeric_limits<float>::max()
                  ? static_cast<float>(d)
                  : std::copysign(std::numeric_limits<float>::infinity(), d);
    } else if (auto i = n.as_integer()) out = static_cast<float>(i->get());
    else return in_key(invalid_type(n, "f32"), key);
    return {};
}

std::string read_unsigned(const toml::node& n, std::string_view key, std::uint64_t& out) {
    auto i = n.as_integer();
    if (!i) return in_key(invalid_type(n, "u64"), key);
    // A negative integer has the right TOML type, so it is reported as an invalid value: -1 gives
    // "invalid value: integer `-1`, expected u64\nin `scrollback`".
    if (i->get() < 0) return in_key("invalid value: " + describe(n) + ", expected u64", key);
    out = static_cast<std::uint64_t>(i->get());
    return {};
}

std::string read_signed(const toml::node& n, std::string_view key, std::int64_t& out) {
    auto i = n.as_integer();
    if (!i) return in_key(invalid_type(n, "i64"), key);
    out = i->get();
    return {};
}

std::string read_bool(const toml::node& n, std::string_view key, bool& out) {
    auto b = n.as_boolean();
    if (!b) return in_key(invalid_type(n, "a boolean"), key);
    out = b->get();
    return {};
}

std::string read_text(const toml::node& n, std::string_view key, std::string& out) {
    auto s = n.as_string();
    if (!s) return in_key(invalid_type(n, "a string"), key);
    out = s->get();
    return {};
}

// The field becomes present as soon as the key is there, even with an empty string. On a type
// error the field is left untouched.
std::string read_optional_text(const toml::node& n, std::string_view key, std::optional<std::string>& out) {
    std::string s;
    if (auto e = read_text(n, key, s); !e.empty()) return e;
    out = std::move(s);
    return {};
}

// The names go into a local map, and the field is assigned only after every value has been read as
// a string. The file's names replace the default map rather than merging with it. An error names
// the key as tab_names.<key>.
std::string read_names(const toml::node& n, std::map<std::string, std::string>& out) {
    auto t = n.as_table();
    if (!t) return in_key(invalid_type(n, "a map"), "tab_names");
    std::map<std::string, std::string> names;
    for (const auto& [key, value] : *t) {
        const std::string k(key.str());
        std::string name;
        if (auto e = read_text(value, "tab_names." + k, name); !e.empty()) return e;
        names.emplace(k, std::move(name));
    }
    out = std::move(names);
    return {};
}

// Entries keep their file order. The first entry that fails returns its error, and no tabs are
// stored.
std::string read_session(const toml::node& n, std::vector<SavedTab>& out) {
    auto a = n.as_array();
    if (!a) return in_key(invalid_type(n, "a sequence"), "session");
    std::vector<SavedTab> tabs;
    for (const auto& entry : *a) {
        auto tab = saved_tab_from_toml(entry);
        if (!tab) return tab.error;
        tabs.push_back(std::move(*tab.value));
    }
    out = std::move(tabs);
    return {};
}

// Each known key maps to exactly one field, and the chosen reader fixes which TOML types that
// field accepts.
std::string read_field(std::string_view key, const toml::node& v, Config& c) {
    if (key == "config_version") return read_signed(v, key, c.config_version);
    if (key == "font_size") return read_float(v, key, c.font_size);
    if (key == "font_path") return read_optional_text(v, key, c.font_path);
    if (key == "shell") return read_optional_text(v, key, c.shell);
    if (key == "scrollback") return read_unsigned(v, key, c.scrollback);
    if (key == "background_opacity") return read_float(v, key, c.background_opacity);
    if (key == "live_wallpaper") return read_bool(v, key, c.live_wallpaper);
    if (key == "palette") return read_text(v, key, c.palette);
    if (key == "title") return read_text(v, key, c.title);
    if (key == "sidebar_width") return read_float(v, key, c.sidebar_width);
    if (key == "right_panel_width") return read_float(v, key, c.right_panel_width);
    if (key == "show_right_panel") return read_bool(v, key, c.show_right_panel);
    if (key == "done_badge_after_secs") return read_float(v, key, c.done_badge_after_secs);
    if (key == "launch_at_login") return read_bool(v, key, c.launch_at_login);
    if (key == "check_for_updates") return read_bool(v, key, c.check_for_updates);
    if (key == "usage_stats") return read_bool(v, key, c.usage_stats);
    if (key == "tab_names") return read_names(v, c.tab_names);
    if (key == "session") return read_session(v, c.session);
    if (key == "active_tab") return read_unsigned(v, key, c.active_tab);
    return {};  // a key that names no field is ignored
}

template <class T>
Parsed<T> failure(std::string text) {
    return Parsed<T>{std::nullopt, std::move(text)};
}

}  // namespace

Parsed<SavedTab> saved_tab_from_toml(const toml::node& node) {
    if (auto t = node.as_table()) {
        const toml::node* cwd = t->get("cwd");
        // Keys in the table other than cwd and the exact-bytes key are not looked at.
        if (!cwd) return failure<SavedTab>("missing field `cwd`");
        SavedTab tab;
        if (auto e = read_text(*cwd, "session.cwd", tab.cwd); !e.empty()) return failure<SavedTab>(e);
        // The exact bytes of a folder that is not UTF-8, taken only while
        // they still match the readable form (a hand edit of `cwd` wins).
        if (const toml::node* bytes = t->get(kCwdBytesKey); bytes && bytes->is_string()) {
            // The readable cwd is replaced only when the stored bytes unescape and their lossy
            // UTF-8 form still equals cwd. A bytes key that is not a string, or that fails to
            // unescape, is passed over silently.
            auto exact = unescape_path_bytes(bytes->as_string()->get());
            if (exact && text::utf8_lossy(*exact) == tab.cwd) tab.cwd = std::move(*exact);
        }
        return Parsed<SavedTab>{std::move(tab), {}};
    }
    // The array form is ["/some/folder"]. A length of 2 gives "invalid length 2, expected struct
    // SavedTab with 1 element\nin `session`".
    if (auto a = node.as_array()) {
        if (a->size() != 1)
            return failure<SavedTab>(in_key("invalid length " + std::to_string(a->size()) +
                                                ", expected struct SavedTab with 1 element",
                                            "session"));
        SavedTab tab;
        // get(0) exists because the size was checked to be exactly 1.
        if (auto e = read_text(*a->get(0), "session", tab.cwd); !e.empty()) return failure<SavedTab>(e);
        return Parsed<SavedTab>{std::move(tab), {}};
    }
    // For example, a bare string "x" gives "invalid type: string \"x\", expected struct
    // SavedTab\nin `session`".
    return failure<SavedTab>(in_key(invalid_type(node, "struct SavedTab"), "session"));
}

Parsed<Config> config_from_table(const toml::table& table) {
    // The record starts from the defaults, so any key the file leaves out keeps its default value.
    Config c;
    for (const auto& [key, value] : table)
        if (auto e = read_field(key.str(), value, c); !e.empty()) return failure<Config>(std::move(e));
    return Parsed<Config>{std::move(c), {}};
}

Parsed<Config> parse_config(std::string_view text) {
    // Refused before parsing: the parser itself would overflow the stack.
    if (auto deep = toml_nesting_error(text)) return failure<Config>(std::move(*deep));
    toml::table table;
    try {
        table = toml::parse(text);
    } catch (const toml::parse_error& e) {
        const auto& at = e.source().begin;
        return failure<Config>(std::string(e.description()) + " at line " + std::to_string(at.line) +
                               ", column " + std::to_string(at.column));
    }
    // A missing config_version is accepted. A non-integer or negative version is refused, as is
    // one above kConfigVersion: 2 gives "written by a newer orvane (config v2, this build reads up
    // to v1)".
    if (const toml::node* v = table.get("config_version")) {
        auto i = v->as_integer();
        if (!i) return failure<Config>("config_version must be an integer");
        if (i->get() < 0) return failure<Config>("invalid config_version " + std::to_string(i->get()));
        if (i->get() > kConfigVersion)
            return failure<Config>("written by a newer orvane (config v" + std::to_string(i->get()) +
                                   ", this build reads up to v" + std::to_string(kConfigVersion) + ")");
    }
    // Every accepted version, 0 included, is overwritten with kConfigVersion, so the record read
    // from an older file carries the current version.
    table.insert_or_assign("config_version", kConfigVersion);
    return config_from_table(table);
}

ConfigText read_config_text(const std::filesystem::path& path) {
    ConfigText out;
    platform::FileRead read = platform::read_regular_file(path);
    out.missing = read.missing;
    // The missing flag is copied in every case. An error text is set only when there are no bytes
    // or the bytes are not valid UTF-8; otherwise the text is kept.
    if (!read.bytes) out.error = std::move(read.error);
    else if (!utf8::valid(*read.bytes)) out.error = "stream did not contain valid UTF-8";
    else out.text = std::move(read.bytes);
    return out;
}

// Values come back exactly as the file holds them: this path does not call correct_config_values.
LoadedConfig load_config_file(const std::filesystem::path& path) {
    ConfigText read = read_config_text(path);
    if (read.missing) return ConfigFileMissing{};
    if (!read.text) return std::move(read.error);
    auto parsed = parse_config(*read.text);
    if (!parsed) return std::move(parsed.error);
    return std::move(*parsed.value);
}

}  // namespace orvane
