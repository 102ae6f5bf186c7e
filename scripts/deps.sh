#!/bin/sh
# Installs the Debian packages the build, the program and the tests need;
# does nothing when all are there.
set -e
PACKAGES="cmake g++ pkg-config git libimgui-dev libglfw3-dev libfreetype-dev libfontconfig-dev
libgl-dev libx11-dev libtomlplusplus-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
libicu-dev fonts-jetbrains-mono fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-symbola fonts-noto-color-emoji
xvfb xdotool x11-utils xclip imagemagick xcompmgr zenity xdg-utils curl libvterm-dev tmux
clang libclang-rt-14-dev procps bash zsh nodejs
libxtst-dev libxdamage-dev stterm alacritty python3
g++-mingw-w64-x86-64-posix wine wine64 debian-archive-keyring"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
# The end-to-end test installs the Claude Code CLI with npm. Some builds of
# nodejs bring npm along and refuse Debian's package beside them.
command -v npm >/dev/null 2>&1 || missing="$missing npm"
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -q $missing || { $SUDO apt-get update -q && $SUDO apt-get install -y -q $missing; }
