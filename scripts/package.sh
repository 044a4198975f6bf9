#!/usr/bin/env bash
# The Debian package of a built tree, then checked as a user meets it:
#   scripts/package.sh BUILD_DIR
# Packs BUILD_DIR's programs with debhelper (packaging/debian; no second
# compile) into BUILD_DIR/ambrevion_VERSION_ARCH.deb, unpacks it into a
# temporary root and runs the installed programs from there: --version, the
# bundled demo game published and listed, the menu entry and its demo action.
# Then lintian, desktop-file-validate and appstreamcli. Fails on any error.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?usage: scripts/package.sh BUILD_DIR}" && pwd)

fail() {
  echo "package: $*" >&2
  exit 1
}

# --- The package -------------------------------------------------------------
started=$SECONDS
stage=$build/packaging/stage
rm -rf "$stage" "$build"/ambrevion_*.deb
mkdir -p "$stage"
cp -r "$here/packaging/debian" "$stage/debian"
rm "$stage/debian/changelog.in"
cp "$build/packaging/changelog" "$stage/debian/changelog"
if ! (cd "$stage" && AMBREVION_BUILD_DIR="$build" debian/rules binary) > "$build/packaging/dh.log" 2>&1; then
  tail -n 40 "$build/packaging/dh.log" >&2
  fail "debhelper failed (whole log: $build/packaging/dh.log)"
fi
debs=("$build"/ambrevion_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $build"
deb=${debs[0]}
echo "Built $deb ($((SECONDS - started)) s)"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Installed-Size

version_text=$(sed -n 's/^set(AMBREVION_VERSION_TEXT "\(.*\)")$/\1/p' "$here/CMakeLists.txt")
[ -n "$version_text" ] || fail "no AMBREVION_VERSION_TEXT in CMakeLists.txt"
deb_version=$(dpkg-deb --field "$deb" Version)
# The version text with Debian's pre-release mark.
[ "${deb_version//\~/}" = "$version_text" ] || fail "package version $deb_version is not $version_text"
# Dependencies come from the binaries (dpkg-shlibdeps), not from a list.
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"

# --- Installed, it works -----------------------------------------------------
started=$SECONDS
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
for f in usr/bin/ambrevion usr/bin/ambrevion-webcast-server \
  usr/share/man/man1/ambrevion.1.gz usr/share/man/man1/ambrevion-webcast-server.1.gz \
  usr/share/applications/org.ambrevion.Ambrevion.desktop \
  usr/share/metainfo/org.ambrevion.Ambrevion.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/org.ambrevion.Ambrevion.svg \
  usr/share/icons/hicolor/48x48/apps/org.ambrevion.Ambrevion.png \
  usr/share/doc/ambrevion/copyright usr/share/doc/ambrevion/README.md.gz; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
listing() { find "$root" -printf '%p %s %T@\n' | sort; }
before=$(listing)

# A user of its own: the home, data, settings and temporary folders are the
# temporary root's; every program runs in a folder of its own that must stay
# empty.
export HOME=$tmp/home TMPDIR=$tmp/tmp XDG_RUNTIME_DIR=$tmp/run QT_QPA_PLATFORM=offscreen
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME" "$TMPDIR" "$tmp/cwd"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$tmp/cwd"

for program in ambrevion ambrevion-webcast-server; do
  out=$("$bin/$program" --version)
  [ "$out" = "$program $version_text" ] || fail "$program --version says \"$out\""
done

# The demo game bundled in the installed server, published at full speed,
# lists the same as the recording of the source tree.
demo=$here/src/demo/games/demo
code=20191108100410
"$bin/ambrevion-webcast-server" --publish "$tmp/pub" --pace 10000 > "$tmp/publish.log" \
  || fail "publishing the demo game failed: $(cat "$tmp/publish.log")"
last_feed=$(ls "$demo/feeds" | tail -n 1)
"$bin/ambrevion" --play-by-play "$tmp/pub/webcast/$code.dat" --feed "$tmp/pub/webcast/$code.txt" \
  > "$tmp/published.txt" || fail "--play-by-play of the published demo game failed"
"$bin/ambrevion" --play-by-play "$demo/game.dat" --feed "$demo/feeds/$last_feed" \
  > "$tmp/recorded.txt" || fail "--play-by-play of the demo recording failed"
cmp -s "$tmp/published.txt" "$tmp/recorded.txt" \
  || fail "the bundled demo game lists otherwise than src/demo/games/demo"
grep -q 'Fort Wayne Mad Ants' "$tmp/recorded.txt" || fail "the listing does not name the teams"
echo "Installed: --version, --play-by-play of the bundled demo game ($(wc -l < "$tmp/recorded.txt") lines)"

# The menu entry and its demo action, as the desktop starts them.
desktop=$root/usr/share/applications/org.ambrevion.Ambrevion.desktop
exec_of() { # exec_of GROUP: the Exec line of that group, pointed at the unpacked program
  awk -v group="[$1]" '/^\[/ { in_group = ($0 == group) } in_group && /^Exec=/ { sub(/^Exec=/, ""); print; exit }' \
    "$desktop" | sed "s|^ambrevion |$bin/ambrevion |"
}
menu=$(exec_of "Desktop Entry")
[ -n "$menu" ] || fail "no Exec line in the desktop entry"
# Port 1 refuses at once: the window opens, fails to connect and is closed.
$menu --server http://127.0.0.1:1/ --exit-after 1 > "$tmp/menu.log" 2>&1 \
  || fail "the menu entry's viewer failed: $(cat "$tmp/menu.log")"
[ -f "$HOME/.local/share/ambrevion/webcast.dat" ] \
  || fail "started from the menu, the viewer did not keep webcast.dat in ~/.local/share/ambrevion"
menu_demo=$(exec_of "Desktop Action Demo")
[ -n "$menu_demo" ] || fail "no Exec line in the desktop entry's demo action"
$menu_demo --exit-after 2 --dump-state "$tmp/demo-state.json" > "$tmp/demo.log" 2>&1 \
  || fail "the menu's demo failed: $(cat "$tmp/demo.log")"
grep -q "\"$version_text\"" "$tmp/demo-state.json" || fail "the demo wrote no window state"
[ -d "$TMPDIR/ambrevion-demo-$(id -u)" ] || fail "the demo did not keep its files in the user's temporary folder"

[ -z "$(ls -A "$tmp/cwd")" ] || fail "the programs wrote into the current folder: $(ls -A "$tmp/cwd")"
[ "$before" = "$(listing)" ] || fail "the programs wrote beside themselves: $(diff <(echo "$before") <(listing))"
echo "Installed: the menu entry keeps its files per user, its demo runs, nothing written beside the programs ($((SECONDS - started)) s)"

# --- The Debian tools --------------------------------------------------------
started=$SECONDS
# Any tag down to the information ones fails: the package has none (they
# would also tell a lost hardening flag).
lintian --fail-on error,warning,info --display-level '>=info' "$deb"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
# Hints (a suggested extra category) are shown; errors and warnings fail.
[ -z "$out" ] || echo "$out"
if echo "$out" | grep -qE ': (error|warning):'; then fail "desktop-file-validate: $out"; fi
appstreamcli validate-tree --no-net "$root/usr" || fail "appstreamcli validate-tree"
echo "lintian, desktop-file-validate, appstreamcli: clean ($((SECONDS - started)) s)"
