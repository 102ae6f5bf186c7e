#include "platform/win32/known_folder.h"

namespace orvane::platform {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
    PWSTR text = nullptr;
    const HRESULT hr = ::SHGetKnownFolderPath(id, 0, nullptr, &text);
    std::optional<std::filesystem::path> out;
    if (SUCCEEDED(hr) && text) out = std::filesystem::path(text);
    // The text is the caller's to release even when the call failed.
    ::CoTaskMemFree(text);
    return out;
}

}  // namespace orvane::platform
