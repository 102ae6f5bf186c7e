// The program's command line.
#pragma once
#include <string>
#include <vector>

namespace orvane::platform {

// The arguments after the program's name, as UTF-8 text. Here the system
// hands them over split (main's argc and argv); Windows hands over one
// line, split again by the system's own rules.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace orvane::platform
