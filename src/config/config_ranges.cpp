// The ranges of the number settings. A file or an import may hold any float
// (nan, inf, 1e9); the panels, fonts and painting work only within these.
#include <cmath>
#include <limits>

#include "config/config.h"

namespace orvane {
namespace {

struct FloatRange {
    const char* key;
    float Config::*field;
    float min, max;
};

// Field order. The terminal font and the panel widths share the limits of
// the settings slider and the panel drags; the done badge takes any length.
constexpr FloatRange kFloatRanges[] = {
    {"font_size", &Config::font_size, 8.0f, 40.0f},
    {"background_opacity", &Config::background_opacity, 0.0f, 1.0f},
    {"sidebar_width", &Config::sidebar_width, 150.0f, 420.0f},
    {"right_panel_width", &Config::right_panel_width, 200.0f, 520.0f},
    {"done_badge_after_secs", &Config::done_badge_after_secs, 0.0f, std::numeric_limits<float>::max()},
};

}  // namespace

std::vector<std::string> correct_config_values(Config& config) {
    static const Config defaults;
    std::vector<std::string> corrected;
    for (const FloatRange& r : kFloatRanges) {
        float& v = config.*r.field;
        float fixed = v;
        if (!std::isfinite(v)) fixed = defaults.*r.field;
        else if (v < r.min) fixed = r.min;
        else if (v > r.max) fixed = r.max;
        if (fixed == v) continue;
        v = fixed;
        corrected.push_back(r.key);
    }
    if (config.scrollback > kMaxScrollback) {
        config.scrollback = kMaxScrollback;
        corrected.push_back("scrollback (at most " + std::to_string(kMaxScrollback) + ")");
    }
    if (config.title.size() > kMaxTitleBytes) {
        std::size_t end = kMaxTitleBytes;
        while (end > 0 && (static_cast<unsigned char>(config.title[end]) & 0xc0) == 0x80) --end;
        config.title.resize(end);
        corrected.push_back("title (at most " + std::to_string(kMaxTitleBytes) + " bytes)");
    }
    return corrected;
}

std::string corrected_keys_text(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

}  // namespace orvane
