#include "platform/file_dialog.h"

#include <windows.h>
#include <commdlg.h>

#include "platform/win32/common_file_dialog.h"
#include "platform/win32/wide_text.h"

namespace orvane::platform {

namespace {
// Room for a long path: the dialog fails rather than cut a longer one.
constexpr std::size_t kPathBufferUnits = 32768;
}  // namespace

CommonDialogSetup common_dialog_setup(const FileDialogRequest& request) {
    CommonDialogSetup s;
    s.title = wide_from_utf8(request.title);
    if (!request.filter_extension.empty()) {
        const std::wstring pattern = L"*." + wide_from_utf8(request.filter_extension);
        s.filter = wide_from_utf8(request.filter_label) + L'\0' + pattern + L'\0' + L'\0';
        s.default_extension = wide_from_utf8(request.filter_extension);
    }
    if (request.save) s.file = wide_from_utf8(request.proposed_name);
    // The folder the user browses to must not become the program's working
    // folder; a save asks before replacing a file, an open takes only
    // files that exist.
    s.flags = OFN_NOCHANGEDIR | OFN_EXPLORER | OFN_PATHMUSTEXIST |
              (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    return s;
}

FileDialogAnswer show_file_dialog(const FileDialogRequest& request) {
    CommonDialogSetup s = common_dialog_setup(request);
    std::wstring file = s.file;
    file.resize(kPathBufferUnits, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = s.filter.empty() ? nullptr : s.filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = s.title.c_str();
    ofn.lpstrDefExt = s.default_extension.empty() ? nullptr : s.default_extension.c_str();
    ofn.Flags = s.flags;
    const BOOL chosen = request.save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (!chosen) {
        const DWORD why = ::CommDlgExtendedError();
        if (why == 0) return {};  // cancelled or closed
        return {std::nullopt, "the file dialog failed (error " + std::to_string(why) + ")"};
    }
    file.resize(file.find(L'\0'));
    if (file.empty()) return {};
    return {utf8_from_wide(file), {}};
}

// The dialog is this process's own window and ends with it.
void end_file_dialogs() {}

}  // namespace orvane::platform
