// WSL's launchers, wsl.exe and the bash.exe in the Windows system folder,
// run a Linux shell that reads none of this system's paths.
#pragma once
#include <string>

namespace orvane::platform {

// Whether the program (a path, or a name found on PATH) is one of them.
// Always false where there is no WSL.
bool is_wsl_launcher(const std::string& program);

}  // namespace orvane::platform
