// The fixed command table: the rows the command palette offers, in order,
// with their labels and shortcut hints.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/rules/action.h"

namespace orvane {

struct CommandEntry {
    Action action = Action::None;
    std::uint64_t argument = 0;
    std::string label;
    std::string hint;  // empty when the action has no shortcut
};

inline constexpr std::size_t kCommandTableRows = 21;

// The 21 rows. The last row's label names the update service's host.
std::span<const CommandEntry> command_table();

// The update service's base address (a build setting) and its host part.
std::string_view update_service_base_url();
std::string update_service_host();
// The host part of an absolute address: after "scheme://", before the first
// "/", "?", "#" or ":" (and after any "user@").
std::string host_of_url(std::string_view url);

}  // namespace orvane
