#!/bin/sh
# Installs the Debian packages that are missing; does nothing when all are
# there. "deps.sh program" installs only what building and running the
# program needs; "deps.sh" (or "deps.sh all") adds the tests, benchmarks and
# the Windows cross-build with its Wine test stage.
set -e
# Build: compiler, CMake and the libraries; run: the fonts it embeds or falls
# back to, git for the git panel, curl for update checks, gpgv for the
# installer's signature check, zenity for file dialogs and xdg-open for links.
PROGRAM="cmake g++ pkg-config libimgui-dev libglfw3-dev libfreetype-dev libfontconfig-dev
libgl-dev libx11-dev libtomlplusplus-dev nlohmann-json3-dev libicu-dev
fonts-jetbrains-mono fonts-symbola git curl gpgv zenity xdg-utils procps"
TESTS="libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
xvfb xdotool x11-utils xclip imagemagick xcompmgr tmux
clang libclang-rt-14-dev bash zsh nodejs
libxtst-dev libxdamage-dev stterm alacritty python3
g++-mingw-w64-x86-64-posix wine wine64 debian-archive-keyring nsis osslsigncode openssl gpg gpg-agent"
case "${1:-all}" in
  program) PACKAGES="$PROGRAM" ;;
  all) PACKAGES="$PROGRAM $TESTS" ;;
  *) echo "usage: $0 [program|all]" >&2; exit 2 ;;
esac
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
# The end-to-end test installs the Claude Code CLI with npm. Some builds of
# nodejs bring npm along and refuse Debian's package beside them.
[ "${1:-all}" = all ] && ! command -v npm >/dev/null 2>&1 && missing="$missing npm"
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -q $missing || { $SUDO apt-get update -q && $SUDO apt-get install -y -q $missing; }
