#include "platform/shell_words.h"

#include <gtest/gtest.h>

#include "platform/process.h"

using namespace orvane::platform;

TEST(DroppedFiles, QuotedInDropOrder) {
    EXPECT_EQ(dropped_files_bytes({"/tmp/a b.txt", "/tmp/c"}), "\"/tmp/a b.txt\" \"/tmp/c\"");
    // Characters a shell expands inside double quotes get single quotes instead.
    EXPECT_EQ(dropped_files_bytes({"/tmp/$(reboot)", "/tmp/it's\"x"}), "'/tmp/$(reboot)' '/tmp/it'\\''s\"x'");
    // Control characters are never typed as themselves: Ctrl+U would wipe
    // the line and CR run what follows it.
    const std::string wipe = "/tmp/a\x15rm -rf ~\r\x7f";
    EXPECT_EQ(dropped_files_bytes({wipe}), "'/tmp/a'$'\\x15''rm -rf ~'$'\\x0d'''$'\\x7f'''");
    // bash reads every form back as the path itself.
    for (const std::string& path : {std::string("/tmp/a b.txt"), std::string("/tmp/it's\"$x`!\\"), wipe,
                                    std::string("/tmp/\x1b[201~\n'")}) {
        const std::string typed = dropped_files_bytes({path});
        EXPECT_EQ(typed.find_first_of(std::string("\r\n\x15\x1b\x7f", 5)), std::string::npos) << typed;
        auto r = run_process({"bash", "--norc", "--noprofile", "-c", "printf %s " + typed}, {});
        EXPECT_EQ(r.out, path) << typed;
    }
}

TEST(HookExePath, QuotedForThePosixShellWhateverThePathHolds) {
    EXPECT_EQ(hook_exe_path("/usr/local/bin/orvane"), "/usr/local/bin/orvane");
    EXPECT_EQ(hook_exe_path("/opt/my apps/orvane"), "'/opt/my apps/orvane'");
    EXPECT_EQ(hook_exe_path("/o/it's/orvane"), "'/o/it'\\''s/orvane'");
    EXPECT_EQ(hook_exe_path("/o/$(rm -rf x)`id`;&|/orvane"), "'/o/$(rm -rf x)`id`;&|/orvane'");
}
