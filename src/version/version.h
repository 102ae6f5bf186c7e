// The program's version, as the build defines it.
#pragma once

namespace orvane {
inline constexpr const char* kVersion = ORVANE_VERSION;
}
