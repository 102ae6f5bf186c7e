// Records print as their file text in test failures.
#pragma once
#include <ostream>

#include "config/config.h"

namespace orvane {
inline void PrintTo(const Config& c, std::ostream* os) { *os << "\n" << format_config(c); }
}  // namespace orvane
