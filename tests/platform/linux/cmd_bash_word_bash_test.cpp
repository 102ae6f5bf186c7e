#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/cmd_bash_word.h"
#include "platform/process.h"

namespace fs = std::filesystem;

// The hook command's first word, run by a real bash as Claude Code runs
// hooks there (bash -c), starts the program at that path with the words
// that follow, whatever the folder names hold.
TEST(CmdAndBashWord, BashRunsTheProgramAtThePath) {
    const fs::path root = fs::temp_directory_path() / ("orvane-word-" + std::to_string(::getpid()));
    for (const char* name : {"Ann Lee", "o'neil & co (x)", "a,b;c=d^e", "cost $HOME `id` 100% !x", "caf\xc3\xa9"}) {
        const fs::path dir = root / name;
        fs::create_directories(dir);
        const fs::path exe = dir / "orvane";
        std::ofstream(exe) << "#!/bin/sh\necho \"ran:$1:$2\"\n";
        ::chmod(exe.c_str(), 0755);
        const std::string command = orvane::platform::cmd_and_bash_word(exe.string()) + " hook working";
        auto r = orvane::platform::run_process({"bash", "-c", command});
        EXPECT_EQ(r.out, "ran:hook:working\n") << command << "\n" << r.err;
    }
    fs::remove_all(root);
}
