/*
 * Exposes the program's version text, taken from the ORVANE_VERSION macro, as a constant.
 */
#pragma once

namespace orvane {
inline constexpr const char* kVersion = ORVANE_VERSION;
}
