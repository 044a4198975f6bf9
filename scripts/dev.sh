#!/usr/bin/env bash
# Ambrevion's one entry for people and CI:
#   scripts/dev.sh demo   install what is needed, build the viewer only, open it on the demo game
#   scripts/dev.sh test   install what is needed, build, run every test (CTest)
#   scripts/dev.sh build  install and build only
#   scripts/dev.sh split  build the layers below the widgets and the server without QtWidgets
#   scripts/dev.sh format-check   fail when a C++ file is not formatted by .clang-format
#   scripts/dev.sh format         format every C++ file in place
#   scripts/dev.sh sanitize [SECONDS]  clang Debug build with AddressSanitizer and
#                 UndefinedBehaviorSanitizer: every test, then every fuzz target
#                 SECONDS (default 10) over its corpus
#   scripts/dev.sh fuzz [SECONDS]      the fuzz targets only, SECONDS each (default 60)
#   scripts/dev.sh package  the Debian package of the viewer and the server, built
#                 from the build tree into it, unpacked and run, then checked by
#                 lintian, desktop-file-validate and appstreamcli
# Idempotent: packages already present and an up-to-date build cost seconds.
# With CI=true every build treats warnings as errors.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${AMBREVION_BUILD_DIR:-$here/build}
jobs=${AMBREVION_JOBS:-$(nproc)}

packages=(
  cmake ninja-build g++ ccache pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qcoro-qt6-dev libgl-dev
  libbenchmark-dev libmicrohttpd-dev libcurl4-openssl-dev zlib1g-dev nginx-light python3 dbus-daemon
  clang libclang-rt-14-dev
  xvfb xauth x11-apps x11-utils imagemagick xdotool
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  fonts-liberation fonts-dejavu-core fonts-dejavu-extra
  librsvg2-bin
)
# Only "package" needs the Debian tools.
package_tools=(debhelper lintian desktop-file-utils appstream)

# install_packages PACKAGE...: those not installed yet.
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

# configure_and_build [TARGET...]: every target when none is named.
configure_and_build() {
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMBREVION_WERROR=$werror \
    > /dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$build" -j "$jobs" "${targets[@]}"
}

# clang for libFuzzer; the sanitizers and the fuzzer's coverage on every
# target, tests included, with assertions kept.
configure_sanitized() {
  CXX=clang++ cmake -S "$here" -B "$build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DAMBREVION_SANITIZE=ON -DAMBREVION_FUZZ=ON -DAMBREVION_BENCH=OFF > /dev/null
}

cpp_files() {
  git -C "$here" ls-files -z '*.cpp' '*.h' | sed -z "s|^|$here/|"
}

cmd=${1:-demo}
shift || true
if [ "$cmd" = package ]; then
  install_packages "${packages[@]}" "${package_tools[@]}"
else
  install_packages "${packages[@]}"
fi
case "$cmd" in
  format-check)
    # clang-format 14 of Debian 12; .clang-format holds the house style.
    cpp_files | xargs -0 clang-format --dry-run -Werror
    echo "Every C++ file is formatted."
    ;;
  format)
    cpp_files | xargs -0 clang-format -i
    ;;
  build) configure_and_build ;;
  split)
    # The layers below the widgets and the server build without QtWidgets.
    # Their tests are the same sources the full build compiles and runs, so
    # only the libraries are built here (it keeps CI a build shorter).
    cmake -S "$here" -B "$build-core" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DAMBREVION_UI=OFF -DAMBREVION_BENCH=OFF -DAMBREVION_WERROR=$werror > /dev/null
    cmake --build "$build-core" -j "$jobs" --target ambrevion_app ambrevion-webcast-server
    ;;
  sanitize)
    configure_sanitized
    cmake --build "$build-asan" -j "$jobs"
    (cd "$build-asan" && ASAN_OPTIONS=detect_leaks=1 \
      LSAN_OPTIONS=suppressions=$here/scripts/lsan-suppressions.txt \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$jobs")
    exec bash "$here/fuzz/run.sh" "$build-asan" "${1:-10}"
    ;;
  fuzz)
    configure_sanitized
    cmake --build "$build-asan" -j "$jobs" --target fuzz_all
    exec bash "$here/fuzz/run.sh" "$build-asan" "${1:-60}"
    ;;
  demo)
    # Only the viewer and what it links; tests and benchmarks wait for "test".
    echo "Building the viewer (ambrevion) in $build ..."
    configure_and_build ambrevion
    echo "Opening the viewer on the demo game: $build/ambrevion --demo $*"
    exec "$build/ambrevion" --demo "$@"
    ;;
  package)
    # The programs (and the icons they pull in) of the tree in use: after
    # "test" this is an up-to-date check, not a second compile.
    configure_and_build ambrevion ambrevion-webcast-server
    exec bash "$here/scripts/package.sh" "$build"
    ;;
  test)
    configure_and_build
    cd "$build"
    exec ctest --output-on-failure -j "$jobs" "$@"
    ;;
  *) echo "usage: scripts/dev.sh demo|test|build|split|format-check|format|sanitize|fuzz|package" >&2; exit 2 ;;
esac
