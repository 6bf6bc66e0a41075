#!/usr/bin/env bash
# Installs the Debian packages Pelmora needs to build, test and run.
# This is the one list of system packages; the Makefile calls it before
# every build. It only touches apt when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config git
  # Qt 6 Widgets, PrintSupport and Test, with the platform plugins
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  # the application icon, drawn from its SVG (the summary picture's JPEG reader
  # comes with Qt's libqt6gui6)
  qt6-svg-dev
  # the accessibility tests switch accessibility on through the platform layer
  qt6-base-private-dev
  # core and command-line tool
  nlohmann-json3-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing (make fuzz): clang with libFuzzer and the sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # amortization schedule chart
  # (its CMake package needs the OpenGL one, which Debian does not pull in)
  qt6-charts-dev libqt6opengl6-dev
  # fonts metric-compatible with the ones the windows ask for
  fonts-liberation fonts-wine fontconfig
  # calculator and help page are opened through the desktop
  xdg-utils
  # printing and its end-to-end test
  cups cups-client cups-filters poppler-utils
  # running the window without a display (xvfb-run make run)
  xvfb xauth
  # checks of the desktop entry, metainfo and man pages; the Debian package
  # (dpkg-shlibdeps computes its dependencies, CPack needs file for that)
  desktop-file-utils appstream groff-base dpkg-dev file
  # the locales the windows' number tests run in (generated below)
  locales
)

# The locales whose number texts the windows are tested in: English, German (comma
# decimals, full-stop groups) and French (narrow no-break space groups).
LOCALES=(en_US de_DE fr_FR)

generate_locales() {
  local have
  have=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]')
  for loc in "${LOCALES[@]}"; do
    if ! grep -qx "$(echo "$loc" | tr '[:upper:]' '[:lower:]').utf8" <<<"$have"; then
      if [ "$(id -u)" -ne 0 ]; then
        echo "install-deps: locale $loc.UTF-8 missing; as root: localedef -i $loc -f UTF-8 $loc.UTF-8" >&2
        return 1
      fi
      localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
    fi
  done
}

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  generate_locales
  exit 0
fi

echo "install-deps: missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root (or with sudo) to install them:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
generate_locales
