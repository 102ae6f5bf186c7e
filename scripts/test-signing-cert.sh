#!/bin/sh
# Makes a throw-away certificate authority and a code-signing certificate it
# issued, in the folder given (inside the build tree; never committed), for
# the Windows test stage to sign and verify the package with:
#   ca.pem               the test authority, to verify against
#   sign.pem, sign.key   the signing certificate and its key
# A release is signed with the real certificate instead (README, Windows).
set -e
dir="$1"
[ -n "$dir" ] || { echo "test-signing-cert.sh: no folder given" >&2; exit 2; }
[ -f "$dir/sign.pem" ] && [ -f "$dir/sign.key" ] && [ -f "$dir/ca.pem" ] &&
  openssl x509 -checkend 86400 -noout -in "$dir/sign.pem" >/dev/null 2>&1 && exit 0
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
umask 077
openssl req -x509 -newkey rsa:3072 -nodes -sha256 -days 30 -subj "/CN=Orvane Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -keyout ca.key -out ca.pem 2>/dev/null
openssl req -newkey rsa:3072 -nodes -sha256 -subj "/CN=Orvane Test Code Signing" \
  -keyout sign.key -out sign.csr 2>/dev/null
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=codeSigning" > sign.ext
openssl x509 -req -in sign.csr -CA ca.pem -CAkey ca.key -CAcreateserial -sha256 -days 30 \
  -extfile sign.ext -out sign.pem 2>/dev/null
rm -f sign.csr sign.ext
