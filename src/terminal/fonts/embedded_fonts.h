// JetBrains Mono Regular and Bold, carried inside the executable.
#pragma once
#include <cstddef>
#include <span>

namespace orvane::fonts {

std::span<const unsigned char> embedded_regular();
std::span<const unsigned char> embedded_bold();

}  // namespace orvane::fonts
