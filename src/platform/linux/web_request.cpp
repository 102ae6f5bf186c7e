#include "platform/web_request.h"

namespace orvane::platform {

namespace {
// -q first: no ~/.curlrc changes what the request does.
std::vector<std::string> curl_argv() {
    return {"curl", "-q", "--silent", "--show-error", "--fail", "--max-time", std::to_string(kWebRequestTimeout.count()),
            "--max-filesize", std::to_string(kWebReplyLimit)};
}
}  // namespace

std::vector<std::string> web_get_argv(const std::string& url) {
    auto argv = curl_argv();
    argv.insert(argv.end(), {"--location", "--max-redirs", "5", "--url", url});
    return argv;
}

std::vector<std::string> web_post_json_argv(const std::string& url, const std::string& body) {
    auto argv = curl_argv();
    // --data-raw: a body starting with "@" is never read as a file name.
    argv.insert(argv.end(), {"--header", "Content-Type: application/json", "--data-raw", body,
                             "--output", "/dev/null", "--url", url});
    return argv;
}

}  // namespace orvane::platform
