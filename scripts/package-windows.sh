#!/bin/sh
# Packages the cross-built Windows program (scripts/build-windows.sh first)
# into build-windows/package/: the signed orvane.exe, the per-user installer
# orvane-<version>-setup.exe (NSIS; it writes a signed uninstaller) and
# orvane-<version>-windows-x64.zip with the same program. Everything is
# signed through scripts/sign-windows.sh, whose ORVANE_SIGN_* variables name
# the certificate and key.
set -e
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
BUILD="$(cd "${ORVANE_WINDOWS_BUILD_DIR:-build-windows}" && pwd)"
VERSION="$(sed -n 's/^project(orvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
[ -n "$VERSION" ] || { echo "package-windows.sh: no version in CMakeLists.txt" >&2; exit 1; }
OUT="$BUILD/package"
rm -rf "$OUT"
mkdir -p "$OUT/Orvane"
cp "$BUILD/orvane.exe" "$OUT/Orvane/orvane.exe"
SIGN="$ROOT/scripts/sign-windows.sh"
"$SIGN" "$OUT/Orvane/orvane.exe"
makensis -V2 -NOCD -DVERSION="$VERSION" -DEXE="$OUT/Orvane/orvane.exe" -DICON="$BUILD/src/app/orvane.ico" \
  -DOUTFILE="$OUT/orvane-$VERSION-setup.exe" -DSIGN="$SIGN" packaging/windows/orvane.nsi >/dev/null
(cd "$OUT" && python3 -m zipfile -c "orvane-$VERSION-windows-x64.zip" Orvane/)
echo "$OUT/orvane-$VERSION-setup.exe"
echo "$OUT/orvane-$VERSION-windows-x64.zip"
