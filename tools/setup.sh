#!/usr/bin/env bash
# Installs every Debian package the runtime, its tests and its tools use.
# Does nothing when all of them are already there.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config ccache
  # platform libraries
  libsdl2-dev libpixman-1-dev libfreetype-dev libfontconfig-dev
  libpng-dev libjpeg-dev libtiff-dev zlib1g-dev libminizip-dev
  libogg-dev libvorbis-dev libopusfile-dev libtheora-dev libmpg123-dev
  libfluidsynth-dev libcurl4-openssl-dev ca-certificates
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  # fonts and the General MIDI SoundFont
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation2 timgm6mb-soundfont
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev openssl
  # the sanitizer tree of the tests and fuzz targets (clang, libFuzzer and the
  # sanitizers' runtime, and lld for its many links)
  clang libclang-rt-14-dev lld
  # heap profiles and runs under a real X display
  valgrind xvfb xauth
  # tools/format.sh
  clang-format
)

# One query for all: "NAME STATUS" for each package dpkg knows.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
