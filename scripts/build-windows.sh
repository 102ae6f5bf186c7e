#!/bin/sh
# Cross-builds the 64-bit Windows program and its tests with mingw-w64 into
# build-windows/ (or $ORVANE_WINDOWS_BUILD_DIR). The GUI and test libraries
# are built from their Debian source packages, fetched once into the build
# tree through a private apt configuration: nothing third-party is committed
# and the system's own apt state is left alone.
set -e
cd "$(dirname "$0")/.."
BUILD="${ORVANE_WINDOWS_BUILD_DIR:-build-windows}"
mkdir -p "$BUILD"
BUILD="$(cd "$BUILD" && pwd)"
TP="$BUILD/third_party"
# source package:folder the build expects
PACKAGES="imgui:imgui glfw3:glfw freetype:freetype googletest:googletest libvterm:libvterm nlohmann-json3:nlohmann_json"
# binary package:folder, for header-only libraries whose upstream tarball
# Debian's mirrors do not all carry (toml++'s is a +ds repack); the headers
# are the same on every architecture.
HEADER_PACKAGES="libtomlplusplus-dev:tomlplusplus"
STAMP="$TP/src/fetched"

fetch_sources() {
  apt="$TP/apt"
  rm -rf "$TP/src" "$TP/download"
  mkdir -p "$apt/etc/sources.list.d" "$apt/etc/preferences.d" "$apt/etc/apt.conf.d" \
           "$apt/state/lists/partial" "$apt/cache/archives/partial" "$TP/download" "$TP/src"
  . /etc/os-release
  for kind in deb deb-src; do
    echo "$kind [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $VERSION_CODENAME main"
  done > "$apt/etc/sources.list"
  cat > "$apt/apt.conf" <<EOF
Dir::Etc "$apt/etc";
Dir::Etc::main "/dev/null";
Dir::Etc::Parts "$apt/etc/apt.conf.d";
Dir::State "$apt/state";
Dir::State::status "/dev/null";
Dir::Cache "$apt/cache";
Debug::NoLocking "true";
APT::Sandbox::User "$(id -un)";
EOF
  export APT_CONFIG="$apt/apt.conf"
  apt-get -q -o Acquire::Retries=3 update >/dev/null
  names=""
  for p in $PACKAGES; do names="$names ${p%%:*}"; done
  # apt checks every file against the signed source index.
  (cd "$TP/download" && apt-get -q -o Acquire::Retries=3 source --download-only $names >/dev/null)
  for p in $PACKAGES; do
    name="${p%%:*}"; dir="${p#*:}"
    # The upstream tarball alone; Debian's packaging is not needed to build.
    orig="$(ls "$TP/download/${name}"_*.orig.tar.* | grep -v '\.asc$' | head -n 1)"
    mkdir -p "$TP/src/$dir"
    tar -xf "$orig" -C "$TP/src/$dir" --strip-components=1
  done
  names=""
  for p in $HEADER_PACKAGES; do names="$names ${p%%:*}"; done
  (cd "$TP/download" && apt-get -q -o Acquire::Retries=3 download $names >/dev/null)
  for p in $HEADER_PACKAGES; do
    name="${p%%:*}"; dir="${p#*:}"
    deb="$(ls "$TP/download/${name}"_*.deb | head -n 1)"
    dpkg-deb -x "$deb" "$TP/download/$name"
    mkdir -p "$TP/src/$dir"
    mv "$TP/download/$name/usr/include" "$TP/src/$dir/include"
  done
  echo "$PACKAGES $HEADER_PACKAGES" > "$STAMP"
}

[ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$PACKAGES $HEADER_PACKAGES" ] || fetch_sources

# The tests run under Wine in a private prefix in the build tree, made once,
# without the Mono and Gecko prompts.
export WINEPREFIX="$BUILD/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || env -u DISPLAY wineboot -i >/dev/null 2>&1
# Without a display Wine falls back to its null driver, so the tests of
# window code create real windows; with one (Xvfb) it draws through X11.
grep -q '^"Graphics"="x11,null"' "$WINEPREFIX/user.reg" 2>/dev/null ||
  env -u DISPLAY wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f >/dev/null 2>&1

# A program that crashes ends there: Wine's automatic debugger would stay
# behind, keep the prefix's server running and hold the test that crashed
# until its time-out.
grep -q '^"Debugger"="winedbg' "$WINEPREFIX/system.reg" 2>/dev/null &&
  env -u DISPLAY wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f >/dev/null 2>&1 || true

cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DORVANE_THIRD_PARTY_DIR="$TP/src" -DORVANE_BENCH=OFF >/dev/null
env -u DISPLAY cmake --build "$BUILD" -j "$(nproc)"
