#include "terminal/osc/osc_folder.h"

#include "terminal/osc/msys_path.h"
#include "text/unicode.h"

namespace orvane::term {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kBel = 0x07;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it is kept as it is, as in "%zz" or "%2" at the end;
        // "a%20b" gives "a b".
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string_view strip_quotes(std::string_view s) {
    while (!s.empty() && s.front() == '"') s.remove_prefix(1);
    while (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return s;
}

// A folder that names itself without the program's own folder: git, a new
// tab or a copied path would otherwise take it relative to that.
bool absolute_folder(std::string_view f) {
#ifdef _WIN32
    const bool drive = f.size() >= 3 && ((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z')) && f[1] == ':' &&
                       (f[2] == '\\' || f[2] == '/');
    return drive || f.starts_with("\\\\") || f.starts_with("//");
#else
    return f.starts_with('/');
#endif
}

}  // namespace

std::optional<std::string> parse_osc_folder(std::string_view payload) {
    const std::string text = text::utf8_lossy(payload);
    std::string_view t = text;
    if (t.starts_with("9;9;")) {
        std::string_view folder = strip_quotes(text::trim_unicode_space(t.substr(4)));
        if (folder.empty() || !absolute_folder(folder)) return std::nullopt;
        return std::string(folder);
    }
    if (t.size() >= 9 && t.starts_with("7;") && t.substr(2, 7) == "file://") {
        std::string_view rest = t.substr(9);
        auto slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        // Escapes can decode to any bytes, so the result is passed through utf8_lossy again.
        std::string path = text::utf8_lossy(percent_decode(rest.substr(slash)));
        // A NUL would end the path early wherever it is handed on.
        if (path.find('\0') != std::string::npos) return std::nullopt;
        // On every system, "/C:/Users" loses its leading slash and becomes "C:\Users".
        if (path.size() >= 3 && path[0] == '/' && path[2] == ':') {
            path.erase(0, 1);
            for (char& c : path)
                if (c == '/') c = '\\';
            return path;
        }
        return system_folder_from_osc7(std::move(path));
    }
    return std::nullopt;
}

// An OSC split across two chunks still completes, because the state and payload live in the
// scanner.
std::optional<std::string> OscScanner::scan(std::string_view chunk) {
    std::optional<std::string> found;
    auto finish = [&] {
        if (auto folder = parse_osc_folder(payload_)) found = std::move(folder);
        state_ = OscScanState::Ground;
    };
    for (char b : chunk) {
        switch (state_) {
            case OscScanState::Ground:
                if (b == kEsc) state_ = OscScanState::AfterEsc;
                break;
            case OscScanState::AfterEsc:
                if (b == ']') {
                    payload_.clear();
                    state_ = OscScanState::InOsc;
                } else if (b != kEsc) {
                    state_ = OscScanState::Ground;
                }
                break;
            case OscScanState::InOsc:
                if (b == kBel) {
                    finish();
                } else if (b == kEsc) {
                    state_ = OscScanState::InOscEsc;
                } else if (payload_.size() < kMaxPayload) {
                    payload_ += b;
                } else {
                    // No finish: the bytes after this are ignored until the next ESC ].
                    state_ = OscScanState::Ground;  // too long: abandoned
                }
                break;
            case OscScanState::InOscEsc:
                if (b == '\\') {
                    finish();
                } else if (b == ']') {
                    payload_.clear();
                    state_ = OscScanState::InOsc;
                } else {
                    state_ = OscScanState::Ground;
                }
                break;
        }
    }
    // When a chunk holds several reports the last usable one wins; a payload that does not parse
    // leaves an earlier find in place.
    return found;
}

}  // namespace orvane::term
