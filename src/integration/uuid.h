// UUIDs in text: strict parsing of the four standard forms and random
// version 4 ids from the system's random source.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

using Uuid = std::array<std::uint8_t, 16>;

// Accepts exactly: 32 hex digits; the 36-character hyphenated form; that form
// in braces; that form after "urn:uuid:" (any case). Hex digits in either case.
std::optional<Uuid> parse_uuid(std::string_view text);

// The 36-character hyphenated lower-case form.
std::string format_uuid(const Uuid& id);

// A random version 4 UUID from the system's generator; absent when it cannot be read.
std::optional<Uuid> random_uuid_v4();

}  // namespace orvane
