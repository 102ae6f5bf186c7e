#include "integration/install_command.h"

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

std::string install_command(std::string_view base, std::string_view signer) {
    // No single quote and no backslash inside: the text passes unchanged
    // through bash, zsh, dash and fish alike.
    static const char* script =
        "d=$(mktemp -d) || exit 1; "
        "if curl -q -fsSL --max-time 20 -o \"$d/install.sh\" --url \"$1/install.sh\" && "
        "curl -q -fsSL --max-time 20 -o \"$d/install.sh.sig\" --url \"$1/install.sh.sig\" && "
        "gpg --batch --status-fd 1 --verify \"$d/install.sh.sig\" \"$d/install.sh\" 2>/dev/null "
        "| grep -qF \"[GNUPG:] VALIDSIG $2 \"; "
        "then sh \"$d/install.sh\"; "
        "else echo \"orvane installer: download or signature check failed; nothing was run\"; fi; "
        "rm -rf \"$d\"";
    return "sh -c " + posix_single_quoted(script) + " orvane-install " + posix_single_quoted(base) + " " +
           posix_single_quoted(signer) + "\r";
}

}  // namespace orvane
