// Whether this system has the faces the program draws its interface with:
// Wine's prefix has none of Windows' own (Segoe UI, Segoe UI Symbol), so the
// tests of text drawn with them skip there.
#pragma once
#include "platform/system_fonts.h"

namespace orvane::test {

inline bool system_faces_missing() {
    const auto fonts = platform::find_system_fonts();
    return !fonts.default_proportional || !fonts.symbols;
}

#define ORVANE_SKIP_WITHOUT_SYSTEM_FACES() \
    if (orvane::test::system_faces_missing()) GTEST_SKIP() << "this system lacks its default or symbol face"

}  // namespace orvane::test
