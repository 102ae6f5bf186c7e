// The test program started again as a helper child: a real process these
// tests start and stop themselves. The helper's answer sits between "<<"
// and ">>" in its output, after the test framework's own lines.
#pragma once
#include <string>
#include <vector>

#include "platform/process.h"

namespace orvane::test {

// This test program's path.
std::string self_path();

// The argument vector and environment change that start the helper doing
// `mode` ("sleep", "tree", "stdin", "args"), with extra arguments.
std::vector<std::string> helper_argv(const std::vector<std::string>& extra = {});
orvane::platform::EnvChange helper_mode(const std::string& mode);

// The helper's answer in an output, or "?" when it gave none.
std::string helper_answer(const std::string& out);

}  // namespace orvane::test
