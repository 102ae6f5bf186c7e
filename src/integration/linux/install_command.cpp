#include "integration/install_command.h"

#include "platform/process.h"

namespace orvane {

namespace {

// A word for a POSIX-style shell holding `text` unchanged ('...' with each
// single quote written as '\'').
std::string posix_single_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += '\'';
    return out;
}

}  // namespace

std::string install_command(std::string_view base, const InstallerSigner& signer) {
    // No single quote and no backslash inside: the text passes unchanged
    // through bash, zsh, dash and fish alike ([[] and []] stand for the
    // brackets of gpgv's status words). The downloads run under a file-size
    // limit, which also holds for a reply of unannounced length; the
    // keyring is the one key, in a GNUPGHOME of its own.
    const std::string limit_blocks = std::to_string(kInstallerScriptLimit / 512);
    const std::string script =
        "d=$(mktemp -d) || exit 1; "
        "case $2 in *[!0-9A-F]*|\"\") set -- \"$1\" x \"$3\";; esac; "
        "if (ulimit -f " + limit_blocks + " && "
        "curl -q -fsS --proto =http,https --max-time 20 --max-filesize " + std::to_string(kInstallerScriptLimit) +
        " -o \"$d/install.sh\" --url \"$1/install.sh\" && "
        "curl -q -fsS --proto =http,https --max-time 20 --max-filesize 65536 -o \"$d/install.sh.sig\" --url \"$1/install.sh.sig\") && "
        "printf %s \"$3\" | base64 -d > \"$d/key.gpg\" && "
        "GNUPGHOME=\"$d\" gpgv --keyring \"$d/key.gpg\" --status-fd 1 \"$d/install.sh.sig\" \"$d/install.sh\" > \"$d/status\" 2>/dev/null && "
        "grep -q \"^[[]GNUPG:[]] GOODSIG \" \"$d/status\" && "
        "grep -q \"^[[]GNUPG:[]] VALIDSIG $2 \" \"$d/status\" && "
        "! grep -Eq \"^[[]GNUPG:[]] (REVKEYSIG|EXPKEYSIG|EXPSIG|KEYREVOKED|KEYEXPIRED|BADSIG|ERRSIG)( |$)\" \"$d/status\"; "
        "then sh \"$d/install.sh\"; "
        "else echo \"orvane installer: download or signature check failed; nothing was run\"; fi; "
        "rm -rf \"$d\"";
    return "sh -c " + posix_single_quoted(script) + " orvane-install " + posix_single_quoted(base) + " " +
           posix_single_quoted(signer.fingerprint) + " " + posix_single_quoted(signer.public_key) + "\r";
}

std::optional<std::string> install_blocker(const InstallerSigner& signer) {
    if (!is_signer_fingerprint(signer.fingerprint) || signer.public_key.empty())
        return "this build names no installer signer";
    for (const char* program : {"sh", "curl", "gpgv", "base64", "mktemp", "grep"})
        if (!platform::find_program(program).path) return std::string(program) + " is not installed";
    return std::nullopt;
}

}  // namespace orvane
