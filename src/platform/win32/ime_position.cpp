#include "platform/ime_position.h"

#include <windows.h>
#include <imm.h>

namespace orvane::platform {

void place_ime_window(void* native_window, int x, int y) {
    HWND hwnd = static_cast<HWND>(native_window);
    if (!hwnd) return;
    HIMC himc = ::ImmGetContext(hwnd);
    if (!himc) return;
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_FORCE_POSITION;
    composition.ptCurrentPos = {x, y};
    ::ImmSetCompositionWindow(himc, &composition);
    // The candidate list opens below the composed text, which starts at the cursor.
    CANDIDATEFORM candidate{};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_CANDIDATEPOS;
    candidate.ptCurrentPos = {x, y};
    ::ImmSetCandidateWindow(himc, &candidate);
    ::ImmReleaseContext(hwnd, himc);
}

}  // namespace orvane::platform
