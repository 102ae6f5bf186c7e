#include "config/toml_nesting.h"

#include <vector>

namespace orvane {
namespace {

// Where the scan is: reading a key (before "="), a value, or a [header].
enum class Mode { Key, Value, Header };

class NestingScan {
public:
    explicit NestingScan(std::string_view text) : s_(text) {}

    // False as soon as the depth passes the limit.
    bool run() {
        line_start();
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '"' || c == '\'') {
                skip_string(c);
                continue;
            }
            ++i_;
            switch (c) {
                case '#':
                    while (i_ < s_.size() && s_[i_] != '\n') ++i_;
                    break;
                case '\n':
                    if (open_.empty()) line_start();
                    break;
                case '.':
                    if (mode_ != Mode::Value) ++dots_;
                    break;
                case '=':
                    if (mode_ == Mode::Key) {
                        mode_ = Mode::Value;
                        pending_ = dots_;
                        if (!fits(pending_ + 1)) return false;
                    }
                    break;
                case ']':
                    if (mode_ == Mode::Header) {
                        header_ = dots_ + 1;
                        if (!fits(0)) return false;
                        mode_ = Mode::Value;  // the rest of the line holds no key
                        pending_ = 0;
                        if (i_ < s_.size() && s_[i_] == ']') ++i_;
                    } else if (!open_.empty()) {
                        close();
                    }
                    break;
                case '}':
                    if (!open_.empty()) close();
                    break;
                case '[':
                case '{':
                    if (mode_ == Mode::Value) {
                        open_.push_back({c, 1 + pending_});
                        depth_ += 1 + pending_;
                        pending_ = 0;
                        if (!fits(0)) return false;
                        mode_ = c == '{' ? Mode::Key : Mode::Value;
                        dots_ = 0;
                    }
                    break;
                case ',':
                    if (!open_.empty() && open_.back().bracket == '{') {
                        mode_ = Mode::Key;
                        dots_ = 0;
                    }
                    pending_ = 0;
                    break;
                default:
                    break;
            }
        }
        return true;
    }

private:
    struct Open {
        char bracket;
        std::size_t levels;
    };

    bool fits(std::size_t extra) const { return header_ + depth_ + extra <= kMaxTomlDepth; }

    void close() {
        depth_ -= open_.back().levels;
        open_.pop_back();
        mode_ = Mode::Value;
        pending_ = 0;
    }

    // A new line outside any array: a key, or a [header] / [[header]].
    void line_start() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
        dots_ = 0;
        pending_ = 0;
        mode_ = Mode::Key;
        if (i_ < s_.size() && s_[i_] == '[') {
            mode_ = Mode::Header;
            ++i_;
            if (i_ < s_.size() && s_[i_] == '[') ++i_;
        }
    }

    // Basic and literal strings, one-line and multi-line; only basic strings
    // have escapes.
    void skip_string(char quote) {
        const bool multi = s_.substr(i_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''");
        i_ += multi ? 3 : 1;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (quote == '"' && c == '\\') {
                i_ += 2;
                continue;
            }
            if (!multi && c == '\n') return;  // unterminated: the parser says so
            if (c == quote && (!multi || s_.substr(i_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''"))) {
                i_ += multi ? 3 : 1;
                // A multi-line string may end with up to two more quotes.
                while (multi && i_ < s_.size() && s_[i_] == quote) ++i_;
                return;
            }
            ++i_;
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
    Mode mode_ = Mode::Key;
    std::size_t dots_ = 0;     // dots of the key or header being read
    std::size_t pending_ = 0;  // dots of the key whose value is being read
    std::size_t header_ = 0;   // levels of the current [header]
    std::size_t depth_ = 0;    // levels of the open arrays and inline tables
    std::vector<Open> open_;
};

}  // namespace

std::optional<std::string> toml_nesting_error(std::string_view text) {
    if (NestingScan(text).run()) return std::nullopt;
    return "nesting deeper than " + std::to_string(kMaxTomlDepth) + " levels";
}

}  // namespace orvane
