#include "integration/install_command.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/process.h"

using namespace orvane;

// Base address and fingerprint follow the script as POSIX single-quoted words.
TEST(InstallCommand, ValuesAreSingleQuotedWords) {
    struct Case {
        std::string in, word;
    } cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"$x \"y\"", "'$x \"y\"'"},
    };
    for (const auto& c : cases) {
        const std::string cmd = install_command(c.in, "F00");
        EXPECT_NE(cmd.find(" orvane-install " + c.word + " 'F00'\r"), std::string::npos) << c.in << cmd;
    }
}

// The typed command, run by a real sh against a loopback server: nothing runs
// when the signature cannot be checked.
TEST(InstallCommand, ArgumentsStayDataAndFailedCheckRunsNothing) {
    const std::string cmd = install_command("http://127.0.0.1:9/'x;touch /tmp/never", "F00");
    ASSERT_EQ(cmd.back(), '\r');
    auto r = platform::run_process({"sh", "-c", cmd.substr(0, cmd.size() - 1)});
    ASSERT_TRUE(r.started);
    EXPECT_NE(r.out.find("nothing was run"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(std::filesystem::exists("/tmp/never"));
}
