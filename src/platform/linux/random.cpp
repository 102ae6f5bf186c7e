/*
 * Fills a buffer from the kernel's random device, reporting false unless every requested byte
 * arrived.
 */
#include "platform/random.h"

#include <cstdio>

namespace orvane::platform {

bool fill_random_bytes(void* out, std::size_t size) {
    std::FILE* f = std::fopen("/dev/urandom", "rbe");
    if (!f) return false;
    std::size_t got = std::fread(out, 1, size, f);
    std::fclose(f);
    return got == size;
}

}  // namespace orvane::platform
