/*
 * Outside Windows an OSC 7 path already names a folder here.
 */
#include "terminal/osc/msys_path.h"

namespace orvane::term {

std::string system_folder_from_osc7(std::string path) { return path; }

}  // namespace orvane::term
