#!/usr/bin/env bash
# Installs, from Debian's packages, everything Velmora needs to build, run and test; skips what is there.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  # llvm-symbolizer: sanitizer reports name the functions and lines instead of bare addresses
  llvm
  # libraries
  qt6-base-dev qt6-base-dev-tools libgl-dev nlohmann-json3-dev libgmp-dev tzdata libbenchmark-dev
  # picture formats a note reads beyond the built-in ones (TIFF, WebP)
  qt6-image-formats-plugins libqt6svg6
  # CSV reading for the contact import
  libcsv-dev
  # the desktop's secret store (Secret Service, KWallet) for the assistants' API key
  qtkeychain-qt6-dev
  # an independent vCard parser the contact exchange tests check our files against
  python3-vobject
  # an independent iCalendar reader and writer, and python-dateutil's repeats, the calendar tests check ours against
  python3-icalendar python3-dateutil
  # dbus-daemon: the notification tests start a private session bus with a stand-in notification service
  dbus
  # an address book for the command line (a vdir of vCards) the contact tests check our UIDs and cards against
  khard
  # certificate authorities for the HTTPS requests of the AI assistants
  ca-certificates
  # fonts the widgets use (text and emoji)
  fonts-dejavu-core fonts-noto-color-emoji
  # FreeType's and fontconfig's headers: the program loads colour emoji glyphs and answers repeated font matches
  # itself, in front of the two libraries
  libfreetype-dev libfontconfig-dev
  # checking the desktop entry and AppStream metadata; building the Debian package (dpkg-shlibdeps needs file)
  desktop-file-utils appstream dpkg-dev file
  # screenshots of the board: a virtual display with a compositor, ImageMagick
  xvfb xcompmgr x11-xserver-utils imagemagick
  # the input-shape check clicks on a real X server through the XTest extension
  xdotool
  # the typing-latency benchmark presses keys through XTest and watches the window's damage (bench/typing.sh)
  libxtst-dev libxdamage-dev
  # two real Syncthing daemons on 127.0.0.1 for the tests of a board in a synced folder
  syncthing
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
echo "Set-up complete."
