// Text for the console the program was started from. The Windows program
// has no console of its own (it is a GUI program), so it borrows its
// parent's; without one the text goes nowhere, which is not an error.
#pragma once
#include <string_view>

namespace orvane::platform {

void write_to_parent_console(std::string_view text);

}  // namespace orvane::platform
