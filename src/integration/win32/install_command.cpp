#include "integration/install_command.h"

#include "platform/powershell_quote.h"

namespace orvane {

std::string install_command(std::string_view base, std::string_view signer) {
    std::string script =
        "$ProgressPreference='SilentlyContinue'; "
        "$b=" + platform::powershell_single_quoted(base) + "; "
        "$p=" + platform::powershell_single_quoted(signer) + "; "
        "$f=Join-Path $env:TEMP ('orvane-install-'+[guid]::NewGuid()+'.ps1'); "
        "Invoke-WebRequest -UseBasicParsing -TimeoutSec 20 -Uri ($b+'/install.ps1') -OutFile $f; "
        "$s=Get-AuthenticodeSignature -FilePath $f; "
        "if ($s.Status -eq 'Valid' -and $s.SignerCertificate.GetNameInfo('SimpleName',$false) -eq $p) "
        "{ & $f } else { Write-Host 'orvane installer: signature check failed; nothing was run' }; "
        "Remove-Item -Force $f";
    // The whole script goes as one double-quoted argument, which both cmd and
    // PowerShell hand over unchanged; it holds no double quote of its own.
    return "powershell -NoProfile -ExecutionPolicy Bypass -Command \"" + script + "\"\r";
}

}  // namespace orvane
