#!/bin/sh
# Signs one Windows program in place with Authenticode (osslsigncode, SHA-256).
# The certificate is a build input:
#   ORVANE_SIGN_CERT  the code-signing certificate with its chain (PEM or DER)
#   ORVANE_SIGN_KEY   its private key (PEM or DER)
#   ORVANE_SIGN_PASS_FILE  optional, a file holding the key's password
#   ORVANE_SIGN_TIMESTAMP  optional, an RFC 3161 time-stamping service's
#                     address, so the signature outlives the certificate
set -e
file="$1"
[ -n "$file" ] && [ -f "$file" ] || { echo "sign-windows.sh: no file to sign" >&2; exit 2; }
[ -n "$ORVANE_SIGN_CERT" ] && [ -n "$ORVANE_SIGN_KEY" ] ||
  { echo "sign-windows.sh: set ORVANE_SIGN_CERT and ORVANE_SIGN_KEY" >&2; exit 2; }
set -- -certs "$ORVANE_SIGN_CERT" -key "$ORVANE_SIGN_KEY" -h sha256 -n Orvane
[ -n "$ORVANE_SIGN_PASS_FILE" ] && set -- "$@" -readpass "$ORVANE_SIGN_PASS_FILE"
[ -n "$ORVANE_SIGN_TIMESTAMP" ] && set -- "$@" -ts "$ORVANE_SIGN_TIMESTAMP"
rm -f "$file.signed"
osslsigncode sign "$@" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
