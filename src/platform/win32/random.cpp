/*
 * Fills the caller's buffer from the system's preferred random generator; true only when
 * BCryptGenRandom reports success.
 */
#include "platform/random.h"

#include <windows.h>

#include <bcrypt.h>

namespace orvane::platform {

bool fill_random_bytes(void* out, std::size_t size) {
    return BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, static_cast<PUCHAR>(out), static_cast<ULONG>(size),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

}  // namespace orvane::platform
