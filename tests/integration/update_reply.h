// Update-service answers as the check receives them, for this system's
// release asset.
#pragma once
#include <string>

namespace orvane::test {

#ifdef _WIN32
inline const std::string kOs = "windows", kOsCapitalised = "Windows";
#else
inline const std::string kOs = "linux", kOsCapitalised = "Linux";
#endif

// One release asset: {"os":..,"arch":..} and `more` members after them.
inline std::string asset(const std::string& os, const std::string& arch, const std::string& more = "") {
    return R"({"os":")" + os + R"(","arch":")" + arch + "\"" + more + "}";
}
inline const std::string kAsset = asset(kOs, "x64");

inline std::string reply(const std::string& latest, const std::string& available = "true") {
    return R"({"updateAvailable":)" + available + R"(,"latest":)" + latest + "}";
}

}  // namespace orvane::test
