/*
 * Lower-cases UTF-8 text with ICU's root locale, so no single language's rules apply, and returns
 * the result as UTF-8.
 */
#include "text/system_lower_case.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace orvane::text {

std::string system_lower_case(std::string_view utf8) {
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace orvane::text
