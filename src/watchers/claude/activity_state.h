// A tab's Claude state, as the interface shows it.
#pragma once
#include <cstdint>

namespace orvane {

enum class ActivityState : std::uint8_t { Working = 0, Waiting = 1, Idle = 2, NotRunning = 3 };

}  // namespace orvane
