#!/usr/bin/env bash
# Installs the Debian packages Pelmora needs. This is the one list of system
# packages, in two parts:
#   bash scripts/install-deps.sh         what building and running the programs needs
#                                        (`make run`; make itself is among them, so on a
#                                        machine without make this comes first)
#   bash scripts/install-deps.sh test    that, and what only the tests, benchmarks, fuzzing
#                                        and packaging need (`make test`)
# The Makefile calls it before every build. It only touches apt when something is missing.
set -euo pipefail

# Building pelmora and pelmora-calc, and running them.
RUN_PACKAGES=(
  # toolchain
  make g++ cmake
  # Qt 6 Widgets and PrintSupport (qt6-base-dev brings moc and the OpenGL headers its
  # CMake package asks for; the xcb and offscreen platform plugins come with libqt6gui6)
  qt6-base-dev
  # the application icon, drawn from its SVG (the summary picture's JPEG reader
  # comes with Qt's libqt6gui6)
  qt6-svg-dev
  # amortization schedule chart
  # (its CMake package needs the OpenGL one, which Debian does not pull in)
  qt6-charts-dev libqt6opengl6-dev
  # command-line tool
  nlohmann-json3-dev
  # fonts metric-compatible with the ones the windows ask for
  fonts-liberation fonts-wine fontconfig
  # calculator and help page are opened through the desktop
  xdg-utils
  # running the window without a display (xvfb-run -a make run)
  xvfb xauth
  # asking the X display whether it answers before the window starts
  libxcb1-dev
  # the quick print's jobs go to CUPS through libcups' job calls
  libcups2-dev
  # the schedule report's table pages, compressed as the PDF writer writes them
  zlib1g-dev
)

# Only for `make test`, `make test-long`, `make bench`, `make fuzz` and `make package`.
TEST_PACKAGES=(
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # make bench times pelmora-calc beside the npm packages a script writer would pick
  # (npm itself comes with NodeSource's nodejs, or as Debian's npm: not listed, as the
  # first provides and conflicts with the second; bench/peers/run.sh says if it is missing)
  nodejs
  # the accessibility tests switch accessibility on through the platform layer; the
  # screen reader test reads the windows as a screen reader does, over AT-SPI (its bus
  # and registry, and the Python client)
  qt6-base-private-dev at-spi2-core python3-pyatspi
  # fuzzing (make fuzz): clang with libFuzzer and the sanitizer runtimes
  clang-14 libclang-rt-14-dev
  # printing's end-to-end test: a private CUPS scheduler with a PDF printer, and the
  # printed page read back as text and as a picture
  cups cups-client cups-filters poppler-utils
  # the schedule's PDF report checked for a valid structure (qpdf --check)
  qpdf
  # the comma-locale tests build de_DE.UTF-8 with localedef, whose sources these are
  locales
  # checks of the desktop entry, metainfo and man pages, and of the class the window
  # shows the desktop (xwininfo)
  desktop-file-utils appstream groff-base x11-utils
  # the byte-for-byte corpus of pelmora-calc's outputs is run by a Python script
  python3
  # the Debian package: dpkg-shlibdeps computes its dependencies (CPack needs file for
  # that) and lintian checks it
  dpkg-dev file lintian
  # the loan files' MIME type, checked by update-mime-database and xdg-mime (through gio)
  shared-mime-info libglib2.0-bin
)

case "${1:-run}" in
  run) packages=("${RUN_PACKAGES[@]}") ;;
  test) packages=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: bash scripts/install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac

# The locales whose number texts the windows are tested in: English, German (comma
# decimals, full-stop groups) and French (narrow no-break space groups). Generated for
# the tests, so that the test runs in them are in real locales of the C library too.
LOCALES=(en_US de_DE fr_FR)

generate_locales() {
  [ "${1:-run}" = test ] || return 0
  command -v localedef >/dev/null || return 0 # the locales package comes with the tests' packages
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
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  generate_locales "${1:-run}"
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
generate_locales "${1:-run}"
