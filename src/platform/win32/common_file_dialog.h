// The file dialogs are the common open and save dialogs of Windows.
#pragma once
#include <string>

#include "platform/file_dialog.h"

namespace orvane::platform {

// What the dialog is given for a request, in the dialog's own terms.
struct CommonDialogSetup {
    std::wstring title;
    std::wstring filter;         // label NUL pattern NUL, ending in a second NUL
    std::wstring default_extension;
    std::wstring file;           // the proposed name, in a buffer the dialog fills
    unsigned long flags = 0;     // OFN_* flags
};

CommonDialogSetup common_dialog_setup(const FileDialogRequest& request);

}  // namespace orvane::platform
