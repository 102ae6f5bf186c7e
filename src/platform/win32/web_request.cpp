/*
 * Builds PowerShell argument lists for two requests: an HTTP GET that prints the reply body, and a
 * JSON POST whose reply is discarded. Both scripts begin with powershell_request_prelude and use
 * basic parsing with the shared timeout. Both pass the URL, and the body where there is one,
 * single-quoted.
 */
#include "platform/web_request.h"

#include "platform/powershell_quote.h"

namespace orvane::platform {

namespace {
// PowerShell without a profile and without prompts; the process itself is
// started without a console window like every child of the program.
std::vector<std::string> powershell_argv(std::string script) {
    return {"powershell", "-NoProfile", "-NonInteractive", "-Command", std::move(script)};
}

std::string common_switches() {
    return "-UseBasicParsing -TimeoutSec " + std::to_string(kWebRequestTimeout.count());
}
}  // namespace

std::vector<std::string> web_get_argv(const std::string& url) {
    // A reply longer than kWebReplyLimit ends PowerShell with exit code 1 instead of being
    // printed; Console.Out.Write adds no trailing newline to the body.
    return powershell_argv(powershell_request_prelude() + "$r=Invoke-WebRequest " + common_switches() +
                           " -Uri " + powershell_single_quoted(url) + "; "
                           "if ($r.RawContentLength -gt " + std::to_string(kWebReplyLimit) + ") { exit 1 }; "
                           "[Console]::Out.Write($r.Content)");
}

std::vector<std::string> web_post_json_argv(const std::string& url, const std::string& body) {
    // Redirections are not followed (-MaximumRedirection 0), and the reply is dropped through
    // Out-Null.
    return powershell_argv(powershell_request_prelude() + "Invoke-WebRequest " + common_switches() +
                           " -MaximumRedirection 0 -Method Post -ContentType 'application/json' -Uri " +
                           powershell_single_quoted(url) + " -Body " + powershell_single_quoted(body) + " | Out-Null");
}

}  // namespace orvane::platform
