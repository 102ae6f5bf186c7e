/*
 * Returns the arguments after argv[0]; empty when argc or argv gives none.
 */
#include "platform/command_line.h"

namespace orvane::platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
    if (argc < 1 || !argv) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace orvane::platform
