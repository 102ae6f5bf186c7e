#include "terminal/osc/msys_path.h"

namespace orvane::term {

// A Windows program knows no /c/...: the MSYS form would name no folder.
std::string system_folder_from_osc7(std::string path) {
    if (auto windows = windows_path_from_msys(path)) return *windows;
    return path;
}

}  // namespace orvane::term
