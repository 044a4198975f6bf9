#!/usr/bin/env bash
# Ambrevion's one entry for people and CI:
#   scripts/dev.sh demo   install what is needed, build, open the viewer on the demo game
#   scripts/dev.sh test   install what is needed, build, run every test (CTest)
#   scripts/dev.sh build  install and build only
# Idempotent: packages already present and an up-to-date build cost seconds.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${AMBREVION_BUILD_DIR:-$here/build}
jobs=${AMBREVION_JOBS:-$(nproc)}

packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qcoro-qt6-dev libgl-dev
  libbenchmark-dev libmicrohttpd-dev
  xvfb xauth x11-apps x11-utils imagemagick
  fonts-liberation fonts-dejavu-core fonts-dejavu-extra
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local werror=OFF
  [ "${CI:-}" = "true" ] && werror=ON
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAMBREVION_WERROR=$werror
  fi
  cmake --build "$build" -j "$jobs"
}

cmd=${1:-demo}
shift || true
install_packages
configure_and_build
case "$cmd" in
  build) ;;
  split)
    # The core, the server and their tests build without QtWidgets.
    cmake -S "$here" -B "$build-core" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DAMBREVION_UI=OFF -DAMBREVION_BENCH=OFF
    cmake --build "$build-core" -j "$jobs"
    ;;
  demo) exec "$build/ambrevion" --demo "$@" ;;
  test)
    cd "$build"
    exec ctest --output-on-failure -j "$jobs" "$@"
    ;;
  *) echo "usage: scripts/dev.sh demo|test|build|split" >&2; exit 2 ;;
esac
