/*
 * Reads the build settings for the update service and the installer signer, and checks
 * fingerprints.
 */
#include "integration/service.h"

#include <cctype>

namespace orvane {

std::string update_service_base() { return ORVANE_UPDATE_SERVICE; }

InstallerSigner installer_signer() {
    InstallerSigner s{"", ORVANE_INSTALLER_KEY_BASE64};
    // Blanks and case do not matter in a written fingerprint.
    for (char c : std::string(ORVANE_INSTALLER_SIGNER))
        if (!std::isspace(static_cast<unsigned char>(c))) s.fingerprint += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool is_signer_fingerprint(const std::string& text) {
    // Only exactly 40 upper-case hex digits pass, so lower case or spaced text must first be
    // normalised as installer_signer does.
    if (text.size() != 40) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace orvane
