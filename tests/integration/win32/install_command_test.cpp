#include "integration/install_command.h"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/powershell_quote.h"

using namespace orvane;

namespace {

// The script inside -EncodedCommand: base64 of UTF-16LE (ASCII here).
std::string decoded(const std::string& b64) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0, n = 0;
    for (char c : b64) {
        if (c == '=') break;
        bits = (bits << 6) | static_cast<unsigned>(digits.find(c));
        if ((n += 6) >= 8) bytes += static_cast<char>((bits >> (n -= 8)) & 0xff);
    }
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) out += bytes[i];
    return out;
}

}  // namespace

// The line is typed into cmd or PowerShell: it must hold nothing either
// expands or splits ($, %, quotes, backquote, parentheses, ^, &, |, <, >, !),
// whatever the base address and thumbprint hold.
TEST(InstallCommand, PowerShellLineHoldsNothingAShellExpands) {
    const InstallerSigner signer{"0123456789ABCDEF0123456789ABCDEF01234567", ""};
    const std::string line = install_command("https://a'b/$(calc)%TEMP%", signer);
    ASSERT_EQ(line.back(), '\r');
    const std::string head = "powershell -NoProfile -ExecutionPolicy Bypass -EncodedCommand ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line;
    const std::string b64 = line.substr(head.size(), line.size() - head.size() - 1);
    for (char c : line.substr(0, line.size() - 1))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '+' || c == '/' || c == '=')
            << "character " << c;
    EXPECT_EQ(b64.find(' '), std::string::npos);

    const std::string script = decoded(b64);
    EXPECT_EQ(script.rfind(platform::powershell_request_prelude(), 0), 0u) << script;
    EXPECT_NE(script.find("$b='https://a''b/$(calc)%TEMP%'; "), std::string::npos) << script;
    EXPECT_NE(script.find("$t='0123456789ABCDEF0123456789ABCDEF01234567'; "), std::string::npos);
    // Run only with a valid signature whose certificate has that thumbprint.
    EXPECT_NE(script.find("$s.Status -eq 'Valid' -and $s.SignerCertificate.Thumbprint -eq $t) { & $f }"),
              std::string::npos);
    EXPECT_EQ(script.find("GetNameInfo"), std::string::npos);
}

TEST(InstallCommand, ABuildWithoutAThumbprintInstallsNothing) {
    EXPECT_EQ(install_blocker({"", ""}), "this build names no installer signer");
    EXPECT_EQ(install_blocker({"CN=Orvane", ""}), "this build names no installer signer");
}
