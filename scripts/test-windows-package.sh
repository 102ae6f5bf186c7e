#!/bin/sh
# The Windows package as a user gets it, checked in the build tree's Wine
# prefix: built and signed with a test certificate made here, each signature
# verified against the test authority, the zip holding the same signed
# program, a silent install (/S) under %LOCALAPPDATA%\Programs\Orvane with
# its Start-menu entry and uninstall entry, the installed program started,
# and a silent uninstall that leaves none of them behind.
set -e
cd "$(dirname "$0")/.."
BUILD="$(cd "${ORVANE_WINDOWS_BUILD_DIR:-build-windows}" && pwd)"
export WINEPREFIX="$BUILD/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
VERSION="$(sed -n 's/^project(orvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
CERTS="$BUILD/test-signing"
fail() { echo "package test: $*" >&2; exit 1; }
w() { env -u DISPLAY wine "$@" </dev/null 2>/dev/null; }

scripts/test-signing-cert.sh "$CERTS"
export ORVANE_SIGN_CERT="$CERTS/sign.pem" ORVANE_SIGN_KEY="$CERTS/sign.key"
scripts/package-windows.sh >/dev/null
PKG="$BUILD/package"
SETUP="$PKG/orvane-$VERSION-setup.exe"
ZIP="$PKG/orvane-$VERSION-windows-x64.zip"

verify() { osslsigncode verify -CAfile "$CERTS/ca.pem" -in "$1" >/dev/null 2>&1 || fail "signature of $1 does not verify"; }
verify "$PKG/Orvane/orvane.exe"
verify "$SETUP"
# The zip holds the same signed program.
rm -rf "$PKG/unzipped"
python3 -m zipfile -e "$ZIP" "$PKG/unzipped"
cmp -s "$PKG/unzipped/Orvane/orvane.exe" "$PKG/Orvane/orvane.exe" || fail "the zip's orvane.exe is not the signed one"

wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
# %LOCALAPPDATA% and %APPDATA% of the prefix's user, as Unix paths.
win_dir() { w cmd /c "echo %$1%" | tr -d '\r'; }
LOCAL_WIN="$(win_dir LOCALAPPDATA)"
APPDATA_WIN="$(win_dir APPDATA)"
INSTALL_WIN="$LOCAL_WIN\\Programs\\Orvane"
INSTALL="$(winepath -u "$INSTALL_WIN" 2>/dev/null)"
LINK="$(winepath -u "$APPDATA_WIN\\Microsoft\\Windows\\Start Menu\\Programs\\Orvane.lnk" 2>/dev/null)"
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane'
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The window test's program may have left its own Run value in the prefix.
w reg delete "$RUN_KEY" /v Orvane /f >/dev/null || true
w "$SETUP" /S || fail "the installer failed"
[ -f "$INSTALL/orvane.exe" ] || fail "no $INSTALL/orvane.exe"
[ -f "$INSTALL/uninstall.exe" ] || fail "no uninstaller"
[ -f "$LINK" ] || fail "no Start-menu entry at $LINK"
verify "$INSTALL/uninstall.exe"
w reg query "$UNINSTALL_KEY" /v DisplayVersion | grep -q "$VERSION" || fail "no uninstall entry with the version"
w reg query "$UNINSTALL_KEY" /v UninstallString | grep -qi 'Programs\\Orvane\\uninstall.exe' || fail "no uninstall command"
# The installer writes no Run value: the program does, at its start.
! w reg query "$RUN_KEY" /v Orvane >/dev/null || fail "the installer wrote a Run value"
version="$(w "$INSTALL/orvane.exe" --version | tr -d '\r')"
[ "$version" = "orvane $VERSION" ] || fail "the installed program printed '$version'"

# The Run value the installed program writes while "Launch at sign-in" is
# on goes with it.
w reg add "$RUN_KEY" /v Orvane /d "\"$INSTALL_WIN\\orvane.exe\"" /f >/dev/null
w "$INSTALL/uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller runs on from a copy of itself in the temporary folder.
i=0
while [ -e "$INSTALL" ] && [ $i -lt 120 ]; do sleep 0.5; i=$((i + 1)); done
[ ! -e "$INSTALL" ] || fail "$INSTALL is still there after the uninstall"
[ ! -e "$LINK" ] || fail "the Start-menu entry is still there"
! w reg query "$UNINSTALL_KEY" >/dev/null || fail "the uninstall entry is still there"
! w reg query "$RUN_KEY" /v Orvane >/dev/null || fail "the Run value is still there"
echo "package: built, signed, verified, installed, started and uninstalled"
