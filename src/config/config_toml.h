// Reading a parsed TOML table into a Config (kept apart so that only the
// reader pulls in the TOML library).
#pragma once
#include <toml++/toml.h>

#include "config/config.h"

namespace orvane {

// A TOML table as a Config; a wrong type anywhere fails the whole read.
Parsed<Config> config_from_table(const toml::table& table);

// One entry of `session`: a table with a string `cwd`, or an array holding
// exactly one string.
Parsed<SavedTab> saved_tab_from_toml(const toml::node& node);

}  // namespace orvane
