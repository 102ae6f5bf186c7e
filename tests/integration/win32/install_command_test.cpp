#include "integration/install_command.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST(InstallCommand, PowerShellLiteralsForBaseAndPublisher) {
    const std::string ps = install_command("https://a'b", "Pub'x");
    EXPECT_EQ(ps.rfind("powershell -NoProfile -ExecutionPolicy Bypass -Command \"", 0), 0u);
    EXPECT_NE(ps.find("$b='https://a''b'"), std::string::npos);
    EXPECT_NE(ps.find("$p='Pub''x'"), std::string::npos);
    EXPECT_NE(ps.find("Get-AuthenticodeSignature"), std::string::npos);
    EXPECT_EQ(ps.back(), '\r');
}
