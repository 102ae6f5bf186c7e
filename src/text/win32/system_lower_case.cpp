#include "text/system_lower_case.h"

#include <windows.h>

namespace orvane::text {

namespace {

std::wstring widen(std::string_view utf8) {
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

std::string narrow(const std::wstring& w) {
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

// The two rules of Unicode's full lower case beyond the one-to-one mapping
// the system applies: capital sigma is final at the end of a word, and
// capital I with a dot becomes i and a combining dot. `lower` is `upper`
// mapped one to one, unit for unit.
void apply_special_casing(const std::wstring& upper, std::wstring& lower) {
    for (std::size_t i = upper.size(); i-- > 0;) {
        if (upper[i] == 0x03A3) {
            bool after_letter = i > 0 && ::IsCharAlphaW(upper[i - 1]);
            bool before_letter = i + 1 < upper.size() && ::IsCharAlphaW(upper[i + 1]);
            if (after_letter && !before_letter) lower[i] = 0x03C2;
        } else if (upper[i] == 0x0130) {
            lower[i] = L'i';
            lower.insert(i + 1, 1, wchar_t(0x0307));
        }
    }
}

}  // namespace

std::string system_lower_case(std::string_view utf8) {
    std::wstring w = widen(utf8);
    if (w.empty()) return {};
    // The invariant locale with linguistic casing: Unicode's own one-to-one
    // mapping, not one language's (no Turkish dotless i).
    const DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, flags, w.data(), static_cast<int>(w.size()), nullptr, 0,
                            nullptr, nullptr, 0);
    if (n != static_cast<int>(w.size())) return narrow(w);
    std::wstring out(w.size(), L'\0');
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, flags, w.data(), n, out.data(), n, nullptr, nullptr, 0);
    apply_special_casing(w, out);
    return narrow(out);
}

}  // namespace orvane::text
