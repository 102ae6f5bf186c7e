// Windows file times (100 ns units since 1601) as ns since 1970.
#pragma once
#include <cstdint>

#include <windows.h>

namespace orvane::platform {

inline std::int64_t ns_since_1970(const FILETIME& t) {
    constexpr std::int64_t kUnitsFrom1601To1970 = 116'444'736'000'000'000;
    const std::int64_t units = std::int64_t((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    return (units - kUnitsFrom1601To1970) * 100;
}

}  // namespace orvane::platform
