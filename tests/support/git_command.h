// Runs git in a folder the way end-to-end tests set up repositories: with
// neither the user's nor the system's configuration.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"

namespace orvane::e2e {

inline bool git(const std::filesystem::path& repo, std::vector<std::string> args) {
    args.insert(args.begin(), {"git", "-C", repo.string()});
    platform::ProcessOptions o;
    o.timeout = std::chrono::seconds(20);
    o.env = {{"GIT_CONFIG_GLOBAL", "/dev/null"}, {"GIT_CONFIG_NOSYSTEM", "1"}};
    return platform::run_process(args, o).success();
}

}  // namespace orvane::e2e
