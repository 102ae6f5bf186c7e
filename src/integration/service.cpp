#include "integration/service.h"

namespace orvane {

std::string update_service_base() { return ORVANE_UPDATE_SERVICE; }
std::string installer_signer() { return ORVANE_INSTALLER_SIGNER; }

std::string powershell_single_quoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

namespace {
// -q first: no ~/.curlrc changes what the request does.
std::vector<std::string> common_argv() {
    return {"curl", "-q", "--silent", "--show-error", "--fail", "--location", "--max-redirs", "5",
            "--max-time", std::to_string(kRequestTimeout.count())};
}
}  // namespace

std::vector<std::string> get_request_argv(const std::string& url) {
    auto argv = common_argv();
    argv.insert(argv.end(), {"--url", url});
    return argv;
}

std::vector<std::string> post_json_argv(const std::string& url, const std::string& body) {
    auto argv = common_argv();
    // --data-raw: a body starting with "@" is never read as a file name.
    argv.insert(argv.end(), {"--header", "Content-Type: application/json", "--data-raw", body,
                             "--output", "/dev/null", "--url", url});
    return argv;
}

}  // namespace orvane
