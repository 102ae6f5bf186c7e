#include "platform/open_default.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace orvane::platform {

bool open_with_default_handler(const std::string& target) {
    if (target.empty()) return false;
    const std::wstring wide = wide_from_utf8(target);
    // The "open" verb of the target's own handler; no parameters, so
    // nothing of the target is read as a command line.
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

}  // namespace orvane::platform
