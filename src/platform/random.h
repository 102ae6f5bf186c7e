// Random bytes from the system's cryptographic generator.
#pragma once
#include <cstddef>

namespace orvane::platform {

// Fills `size` bytes at `out`; false when the generator cannot be read.
bool fill_random_bytes(void* out, std::size_t size);

}  // namespace orvane::platform
