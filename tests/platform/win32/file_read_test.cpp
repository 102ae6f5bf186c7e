// The bounded reader on Windows: files come back whole; folders, devices,
// pipes and oversized files are refused at once, a pipe without waiting for
// its writer.
#include "platform/file_read.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "support/temp_dir.h"

namespace orvane::platform {
namespace {

namespace fs = std::filesystem;

// Each case gives a path, the read options, the expected bytes and error text, and whether the
// failure counts as a missing file.
TEST(ReadRegularFile, ContentOrTheReasonThereIsNone) {
    test::TempDir dir;
    std::ofstream(dir / "plain", std::ios::binary) << "font_size = 14\r\n";
    std::ofstream(dir / "empty", std::ios::binary);
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "big", std::ios::binary) << std::string(100, 'x');
    struct Case {
        fs::path path;
        // The first field is the size limit in bytes: 100 lets the 100-byte file through, and 99
        // refuses it as too large.
        FileReadOptions options;
        std::optional<std::string> bytes;
        std::string error;  // "" when read, "?" for the system's own text
        // Set only for the two paths that do not exist, one of them under a folder that is also
        // absent.
        bool missing = false;
    };
    const Case cases[] = {
        {dir / "plain", {}, "font_size = 14\r\n", ""},
        {dir / "empty", {}, "", ""},
        {dir / "big", {100}, std::string(100, 'x'), ""},
        {dir / "missing", {}, std::nullopt, "?", true},
        {dir / "no-folder" / "missing", {}, std::nullopt, "?", true},
        {dir / "folder", {}, std::nullopt, "not a regular file"},
        {"NUL", {}, std::nullopt, "not a regular file"},
        {dir / "big", {99}, std::nullopt, "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const FileRead r = read_regular_file(c.path, c.options);
        EXPECT_EQ(r.bytes, c.bytes);
        // The system's message text is not fixed, so only its presence is checked.
        if (c.error == "?") EXPECT_FALSE(r.error.empty());
        else EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.missing, c.missing);
    }
}

TEST(ReadRegularFile, PipeIsRefusedWithoutWaitingForItsWriter) {
    const wchar_t* name = L"\\\\.\\pipe\\orvane-file-read-test";
    // One outbound instance with no client connected and nothing ever written, so a reader that
    // waited for data would hang here; the refusal has to come before any read.
    HANDLE server = ::CreateNamedPipeW(name, PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                       nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const FileRead r = read_regular_file(name);
    EXPECT_FALSE(r.bytes);
    EXPECT_EQ(r.error, "not a regular file");
    ::CloseHandle(server);
}

TEST(ReadRegularFile, LinkIsRefusedWhenLinksAreNotFollowed) {
    test::TempDir dir;
    std::ofstream(dir / "plain", std::ios::binary) << "idle";
    std::error_code ec;
    fs::create_symlink(dir / "plain", dir / "link", ec);
    // Making symbolic links on Windows can need a privilege or developer mode, so the test skips
    // rather than fails.
    if (ec) GTEST_SKIP() << "this system makes no symbolic links here: " << ec.message();
    EXPECT_EQ(read_regular_file(dir / "link").bytes, "idle");
    // {64, false} means a 64-byte limit with links not followed, so the link itself is judged
    // rather than its target.
    EXPECT_EQ(read_regular_file(dir / "link", {64, false}).error, "not a regular file");
}

}  // namespace
}  // namespace orvane::platform
