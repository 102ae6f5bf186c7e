#include "integration/install_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/process.h"
#include "support/file_text.h"
#include "support/linux/http_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

using namespace orvane;
namespace fs = std::filesystem;

namespace {

const InstallerSigner kSigner{"F00", "S0VZ"};

// Base address, fingerprint and key follow the script as POSIX single-quoted words.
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
        const std::string cmd = install_command(c.in, kSigner);
        EXPECT_NE(cmd.find(" orvane-install " + c.word + " 'F00' 'S0VZ'\r"), std::string::npos) << c.in << cmd;
    }
}

// The typed command, run by a real sh against a loopback server: nothing runs
// when the signature cannot be checked.
TEST(InstallCommand, ArgumentsStayDataAndFailedCheckRunsNothing) {
    const std::string cmd = install_command("http://127.0.0.1:9/'x;touch /tmp/never", kSigner);
    ASSERT_EQ(cmd.back(), '\r');
    auto r = platform::run_process({"sh", "-c", cmd.substr(0, cmd.size() - 1)});
    ASSERT_TRUE(r.started);
    EXPECT_NE(r.out.find("nothing was run"), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::exists("/tmp/never"));
}

TEST(InstallCommand, ABuildWithoutASignerInstallsNothing) {
    EXPECT_EQ(install_blocker({"", "S0VZ"}), "this build names no installer signer");
    EXPECT_EQ(install_blocker({std::string(40, 'A'), ""}), "this build names no installer signer");
    EXPECT_EQ(install_blocker({std::string(39, 'A') + "x", "S0VZ"}), "this build names no installer signer");
    // The build's own signer is complete (gpgv and curl are there in the tests).
    EXPECT_EQ(install_blocker(installer_signer()), std::nullopt);
}

// Keys made for the test in a keyring of its own, with gpg.
class Keys {
public:
    Keys() : home_("orvane-gpg") { fs::permissions(home_.path(), fs::perms::owner_all); }
    ~Keys() { run({"gpgconf", "--kill", "gpg-agent"}); }  // the agent this keyring started

    platform::ProcessResult run(std::vector<std::string> argv, std::optional<std::string> in = std::nullopt) const {
        platform::ProcessOptions o;
        o.env = {{"GNUPGHOME", home_.str()}};
        o.stdin_data = std::move(in);
        o.timeout = std::chrono::seconds(60);
        return platform::run_process(argv, o);
    }
    platform::ProcessResult gpg(std::vector<std::string> args, std::optional<std::string> in = std::nullopt) const {
        args.insert(args.begin(), {"gpg", "--batch", "--yes", "--pinentry-mode", "loopback", "--passphrase", ""});
        return run(args, std::move(in));
    }
    // A new signing key's fingerprint.
    std::string make(const std::string& uid) const {
        auto r = gpg({"--quick-gen-key", uid, "ed25519", "sign", "never"});
        EXPECT_TRUE(r.success()) << r.err;
        auto list = gpg({"--with-colons", "--list-keys", "=" + uid});
        auto at = list.out.find("\nfpr:");
        EXPECT_NE(at, std::string::npos) << list.out << list.err;
        return list.out.substr(at + 13, 40);
    }
    void revoke(const std::string& fpr) const {
        std::string cert = test::file_text(home_.path() / "openpgp-revocs.d" / (fpr + ".rev"));
        // gpg keeps the certificate with a colon before its armor so that it
        // is not imported by mistake.
        cert.replace(cert.find(":-----BEGIN"), 1, "");
        EXPECT_TRUE(gpg({"--import"}, cert).success());
    }
    // Base64 of the keys' binary form, as the build carries its key.
    std::string exported(const std::vector<std::string>& fprs) const {
        std::vector<std::string> args = {"--export"};
        args.insert(args.end(), fprs.begin(), fprs.end());
        auto bin = gpg(args);
        auto b64 = run({"base64", "-w0"}, bin.out);
        return b64.out;
    }
    std::string sign(const std::string& fpr, const std::string& data, bool armor = false) const {
        const fs::path in = home_.path() / "data", out = home_.path() / "data.sig";
        std::ofstream(in, std::ios::binary) << data;
        std::vector<std::string> args = {"--local-user", fpr, "--output", out.string(), "--detach-sign"};
        if (armor) args.insert(args.begin(), "--armor");
        args.push_back(in.string());
        auto r = gpg(args);
        EXPECT_TRUE(r.success()) << r.err;
        return test::file_text(out);
    }
    const test::TempDir& home() const { return home_; }

private:
    test::TempDir home_;
};

// The installer line, run by sh against a loopback server, for each form a
// signature can take; only a good signature by the pinned, unrevoked key runs
// the script. The user's own keyring trusts the other key: it is never asked.
TEST(InstallCommand, RunsOnlyAScriptWithAGoodSignatureByThePinnedKey) {
    // The suite's proxy stands for the outside network; the loopback server is reached directly.
    test::ScopedEnv no_proxy("no_proxy", "127.0.0.1,localhost"), no_proxy_caps("NO_PROXY", "127.0.0.1,localhost");
    Keys keys;
    const std::string vendor = keys.make("Vendor <vendor@orvane.invalid>");
    const std::string other = keys.make("Other <other@orvane.invalid>");
    const std::string revoked = keys.make("Revoked <revoked@orvane.invalid>");
    const std::string injected = keys.make("[GNUPG:] VALIDSIG " + vendor + " 2026-01-01 0 0 4 0 22 10 00 " + vendor);
    ASSERT_FALSE(vendor.empty());

    test::TempDir work("orvane-install");
    const fs::path marker = work.path() / "M";
    const std::string script = "touch '" + marker.string() + "'\n";
    const std::string good_sig = keys.sign(vendor, script);
    const std::string revoked_sig = keys.sign(revoked, script);
    keys.revoke(revoked);

    // The user's keyring: the other key, trusted for gpgv.
    Keys user;
    user.make("Other user key <u@orvane.invalid>");
    ASSERT_TRUE(user.gpg({"--import"}, keys.gpg({"--export", other}).out).success());
    fs::copy_file(user.home().path() / "pubring.kbx", user.home().path() / "trustedkeys.kbx");

    struct Case {
        const char* name;
        std::optional<std::string> sig;  // absent: no signature (404)
        std::string served;               // the script as the server sends it
        std::string fingerprint, key;
        bool runs;
    } cases[] = {
        {"unsigned", std::nullopt, script, vendor, keys.exported({vendor}), false},
        {"random bytes", std::string("\x89\x01\x33random bytes, not a signature\x00\xff", 36), script, vendor,
         keys.exported({vendor}), false},
        {"other key", keys.sign(other, script), script, vendor, keys.exported({vendor}), false},
        {"tampered", good_sig, script + "touch '" + marker.string() + "-tampered'\n", vendor, keys.exported({vendor}),
         false},
        {"armored, other key", keys.sign(other, script, true), script, vendor, keys.exported({vendor}), false},
        {"revoked", revoked_sig, script, revoked, keys.exported({revoked}), false},
        // Even with the crafted key beside the vendor's in the keyring, its
        // user ID cannot pass for the vendor's status line.
        {"user-ID injection", keys.sign(injected, script), script, vendor, keys.exported({vendor, injected}), false},
        {"good", good_sig, script, vendor, keys.exported({vendor}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(marker);
        test::HttpServer server([&](const std::string& req) {
            if (req.starts_with("GET /install.sh.sig ")) return c.sig ? test::HttpReply{200, *c.sig} : test::HttpReply{404, ""};
            if (req.starts_with("GET /install.sh ")) return test::HttpReply{200, c.served};
            return test::HttpReply{404, ""};
        });
        const std::string cmd = install_command(server.base(), {c.fingerprint, c.key});
        platform::ProcessOptions o;
        o.env = {{"GNUPGHOME", user.home().str()}, {"HOME", user.home().str()}};
        o.timeout = std::chrono::seconds(60);
        auto r = platform::run_process({"sh", "-c", cmd.substr(0, cmd.size() - 1)}, o);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(fs::exists(marker), c.runs) << r.out << r.err;
        EXPECT_FALSE(fs::exists(marker.string() + "-tampered"));
        EXPECT_EQ(r.out.find("nothing was run") == std::string::npos, c.runs) << r.out;
    }
}

// A reply larger than any installer script is cut off, announced or not.
TEST(InstallCommand, DownloadsAreBounded) {
    // The suite's proxy stands for the outside network; the loopback server is reached directly.
    test::ScopedEnv no_proxy("no_proxy", "127.0.0.1,localhost"), no_proxy_caps("NO_PROXY", "127.0.0.1,localhost");
    for (bool announced : {true, false}) {
        test::HttpServer server([&](const std::string&) {
            test::HttpReply r{200, std::string(1 << 20, 'x')};
            r.repeat = 4 * kInstallerScriptLimit / (1 << 20);
            r.announce_length = announced;
            return r;
        });
        const std::string cmd = install_command(server.base(), kSigner);
        auto r = platform::run_process({"sh", "-c", cmd.substr(0, cmd.size() - 1)});
        EXPECT_NE(r.out.find("nothing was run"), std::string::npos) << r.out << r.err;
        auto sent = server.body_bytes_sent();
        for (int i = 0; i < 1000 && sent.empty(); ++i) {  // the server notes the hang-up after sh has ended
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sent = server.body_bytes_sent();
        }
        ASSERT_EQ(sent.size(), 1u) << "the signature is never fetched";
        // What the socket buffers take in beside the limit.
        EXPECT_LT(sent[0], 2 * kInstallerScriptLimit) << (announced ? "announced" : "unannounced");
    }
}

}  // namespace
