/*
 * Builds a shell command that runs PowerShell on a script passed as -EncodedCommand. The script
 * downloads install.ps1 from base into a fresh temp file and refuses it above
 * kInstallerScriptLimit. It runs the file only when the signature is Valid and the signer's
 * thumbprint equals the build's fingerprint, and it always deletes the file. install_blocker tells
 * why the command cannot be offered.
 */
#include "integration/install_command.h"

#include "platform/powershell_quote.h"
#include "platform/process.h"

namespace orvane {

std::string install_command(std::string_view base, const InstallerSigner& signer) {
    // base and the fingerprint go in single quotes, so PowerShell reads them as data. An empty $t
    // fails the check, so nothing runs.
    const std::string script =
        platform::powershell_request_prelude() +
        "$b=" + platform::powershell_single_quoted(base) + "; "
        "$t=" + platform::powershell_single_quoted(signer.fingerprint) + "; "
        "$f=Join-Path $env:TEMP ('orvane-install-'+[guid]::NewGuid()+'.ps1'); "
        "try { "
        "Invoke-WebRequest -UseBasicParsing -TimeoutSec 20 -Uri ($b+'/install.ps1') -OutFile $f; "
        "if ((Get-Item -LiteralPath $f).Length -gt " + std::to_string(kInstallerScriptLimit) + ") { throw 'the script is too large' }; "
        "$s=Get-AuthenticodeSignature -LiteralPath $f; "
        "if ($t -ne '' -and $s.Status -eq 'Valid' -and $s.SignerCertificate.Thumbprint -eq $t) { & $f } "
        "else { Write-Host 'orvane installer: signature check failed; nothing was run' } "
        "} catch { Write-Host ('orvane installer: download failed; nothing was run: '+$_) } "
        "finally { Remove-Item -LiteralPath $f -Force -ErrorAction SilentlyContinue }";
    // Encoded, the script passes cmd and PowerShell alike with nothing to
    // expand or quote.
    return "powershell -NoProfile -ExecutionPolicy Bypass -EncodedCommand " +
           platform::powershell_encoded_command(script) + "\r";
}

std::optional<std::string> install_blocker(const InstallerSigner& signer) {
    // The first blocker found is the one reported; absent means the command can be offered.
    if (!is_signer_fingerprint(signer.fingerprint)) return "this build names no installer signer";
    if (!platform::find_program("powershell").path) return "powershell is not installed";
    return std::nullopt;
}

}  // namespace orvane
