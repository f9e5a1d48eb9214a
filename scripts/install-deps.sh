#!/usr/bin/env bash
# Installs every Debian package Ketrano and its tests need. Safe to run again.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config ccache clang-format
  libwxgtk3.2-dev libgtk-3-dev libpugixml-dev libdxflib-dev libcurl4-openssl-dev
  # The update check is tested against a local HTTPS server: python3 serves,
  # openssl makes its certificate.
  openssl python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick locales
  # The DXF files the program writes are checked by a second, strict reader
  # (ezdxf), which also draws them as pictures (matplotlib).
  python3-ezdxf python3-matplotlib
  # Every character of the interface texts needs a font that has it (a test
  # asks fontconfig, hence its headers): DejaVu for the Latin, Greek,
  # Cyrillic, Arabic and Persian letters, WenQuanYi for the Chinese characters,
  # Noto Color Emoji for the emoji in the Farsi texts, Lohit for Devanagari.
  libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei fonts-noto-color-emoji fonts-lohit-deva
  # TLWG for the Thai letters and marks.
  fonts-thai-tlwg
  # Tables printed to a PostScript file are looked at as pictures.
  ghostscript
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests check that files hold '.' even when the user's numbers use a decimal
# comma, so a decimal-comma locale must exist.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8' /etc/locale.gen 2>/dev/null; then
    echo "de_DE.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
