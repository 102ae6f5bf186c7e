// The executable of a running process as a file that exists now, also after
// an upgrade replaced it on disk.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/linux/proc_files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

using linux_proc::process_executable;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(ProcessExecutable, NamesAnExistingFileOrNothing) {
    test::TempDir dir;
    const fs::path prog = dir / "orvane";
    fs::copy_file("/bin/sleep", prog);
    const SpawnResult child = spawn_detached({prog.string(), "30"});
    ASSERT_TRUE(child.pid) << child.error;
    const std::uint32_t pid = *child.pid;
    // The exec has happened once the kernel names the copy.
    for (int i = 0; i < 200 && process_executable(pid) != prog; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(process_executable(pid), prog);

    // An upgrade renames a new file over the running one: the kernel now
    // reports "<path> (deleted)", which names nothing; the new file is the one.
    fs::copy_file("/bin/sleep", dir / "orvane.new");
    fs::rename(dir / "orvane.new", prog);
    EXPECT_EQ(process_executable(pid), prog);

    // Removed without a successor: no path at all rather than one that
    // names nothing.
    fs::remove(prog);
    EXPECT_EQ(process_executable(pid), std::nullopt);

    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_TRUE(current_exe());
    EXPECT_TRUE(fs::is_regular_file(*current_exe()));
}

}  // namespace
}  // namespace orvane::platform
