/*
 * Applies the launch_at_login setting and turns a platform error into a toast message.
 */
#include "integration/launch_at_login.h"

#include "platform/launch_at_sign_in.h"

namespace orvane {

std::optional<std::string> follow_launch_at_login(bool launch_at_login) {
    if (auto err = platform::set_launch_at_sign_in(launch_at_login)) return "Could not update launch at sign-in: " + *err;
    return std::nullopt;
}

}  // namespace orvane
