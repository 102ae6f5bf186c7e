// A tab's Claude state, as the interface shows it.
#pragma once
#include <cstdint>

namespace orvane {

enum class ActivityState : std::uint8_t { Working = 0, Waiting = 1, Idle = 2, NotRunning = 3 };

// "Working", "Waiting", "Idle" or "NotRunning".
inline const char* activity_name(ActivityState s) {
    switch (s) {
    case ActivityState::Working: return "Working";
    case ActivityState::Waiting: return "Waiting";
    case ActivityState::Idle: return "Idle";
    case ActivityState::NotRunning: break;
    }
    return "NotRunning";
}

}  // namespace orvane
