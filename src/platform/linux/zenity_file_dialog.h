// The file dialogs are zenity's here.
#pragma once
#include <string>
#include <vector>

#include "platform/file_dialog.h"

namespace orvane::platform {

// The argument vector of the zenity dialog for the request.
std::vector<std::string> file_dialog_argv(const FileDialogRequest& request);

}  // namespace orvane::platform
