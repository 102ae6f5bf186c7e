// libFuzzer target: arbitrary bytes as output interleaved with resizes,
// display scrolls and selections (see tests/terminal/engine/chaos.h).
#include <cstdlib>

#include "terminal/engine/chaos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvane::term::Terminal t({40, 12}, 200);
    orvane::term::Processor p;
    if (!orvane::term::testing::drive_engine(t, p, data, size)) std::abort();
    return 0;
}
