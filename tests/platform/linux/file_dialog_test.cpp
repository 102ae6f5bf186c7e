/*
 * Checks the zenity command line that file_dialog_argv builds from a FileDialogRequest. The
 * request's fields, as used here, are a save flag, a title, a proposed file name, a filter label
 * and an extension.
 */
#include <gtest/gtest.h>

#include "platform/linux/zenity_file_dialog.h"

namespace orvane::platform {
namespace {

TEST(FileDialogArgv, SaveAsksBeforeOverwritingAndProposesTheName) {
    FileDialogRequest r{true, "Export orvane config", "orvane-config.toml", "orvane config", "toml"};
    // The save options come right after the title, and the filter joins label and extension as
    // "label | *.ext" as the last word.
    EXPECT_EQ(file_dialog_argv(r),
              (std::vector<std::string>{"zenity", "--file-selection", "--title=Export orvane config", "--save",
                                        "--confirm-overwrite", "--filename=orvane-config.toml",
                                        "--file-filter=orvane config | *.toml"}));
}

TEST(FileDialogArgv, OpenHasOnlyTitleAndFilter) {
    // With the flag false there is no --save, --confirm-overwrite or --filename, so the proposed
    // name is dropped.
    FileDialogRequest r{false, "Import orvane config", "ignored.toml", "orvane config", "toml"};
    EXPECT_EQ(file_dialog_argv(r), (std::vector<std::string>{"zenity", "--file-selection",
                                                             "--title=Import orvane config",
                                                             "--file-filter=orvane config | *.toml"}));
}

}  // namespace
}  // namespace orvane::platform
