// The background update check: asks the update service whether a newer
// release exists for this build and keeps the answer in a shared record.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/repaint.h"
#include "platform/shared.h"

namespace orvane {

// A newer release that the check found.
struct UpdateInfo {
    std::string version;
    std::string notes;  // empty when the service sent none
    bool operator==(const UpdateInfo&) const = default;
};

using UpdateInfoShare = Shared<std::optional<UpdateInfo>>;

// The release a reply offers for this build: "updateAvailable" true and a
// "latest" release with an asset for exactly platform::release_os() /
// kReleaseArch.
// Absent for anything else, including a reply that is not exactly one JSON
// value of the expected form (a duplicate key, a wrong type, a missing key).
std::optional<UpdateInfo> parse_check_response(std::string_view body);

// "{base}/api/updates/check?current={version}&channel=stable"
std::string update_check_url(const std::string& base);

// One check against `base`: on a matching release, replaces the share's
// value and asks for a repaint; every failure leaves it unchanged.
void run_one_update_check(const UpdateInfoShare& share, const platform::Repaint& repaint,
                          const std::string& base);

// Body of the update-check thread: 8 s, then one check every 6 hours; never returns.
[[noreturn]] void run_update_check(UpdateInfoShare share, platform::Repaint repaint);

// A copy of the share's value, taken under its lock.
std::optional<UpdateInfo> read_update_info(const UpdateInfoShare& share);

}  // namespace orvane
