#!/usr/bin/env bash
# Checks the Debian package that `make package` built, as a user's machine
# would meet it: its control fields (the dependencies computed from what the
# executable links), its exact file list, an installation by dpkg into a
# throwaway root (dpkg --root, so the real dpkg unpacks it and records it,
# without touching this machine's system), the installed files, the desktop
# entry (desktop-file-validate), the AppStream metadata (appstreamcli
# validate --no-net), lintian (no error; its other tags go to
# <build>/package/lintian.txt), and the menu entry's command started under
# Xvfb with a fake home: the books land in the user's data folder and
# nowhere else. A screenshot of that window goes to
# <build>/package/menu-entry-window.png.
# Usage: tests/package/check-package.sh [build dir]
set -uo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build}")
out=$build/package
version=$(sed -n 's/^project(tamarel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb=$out/tamarel_${version}_${arch}.deb
app_id=com.tamarel.Tamarel

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok: $1"; }
fail() { failed=$((failed + 1)); echo "FAILED: $1" >&2; }
# check NAME COMMAND...: one case, passed when the command succeeds.
check() {
  local name=$1
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}

if [ ! -f "$deb" ]; then
  echo "check-package: $deb is missing: run make package first" >&2
  exit 2
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# --- Control fields ------------------------------------------------------------
field() { dpkg-deb --field "$deb" "$1"; }
check "package name, version and architecture" \
  test "$(field Package) $(field Version) $(field Architecture)" = "tamarel $version $arch"
check "maintainer, section and a description with a body" \
  test -n "$(field Maintainer)" -a "$(field Section)" = misc -a "$(field Description | wc -l)" -gt 2

# Every library the executable needs comes from a package that Depends names:
# the list was computed from the binary (dpkg-shlibdeps), not typed.
depends=$(field Depends)
depends_cover_needed() {
  local needed path owner missing=0
  local names
  names=$(sed 's/ *([^)]*)//g; s/, /\n/g' <<<"$depends")
  dpkg-deb -x "$deb" "$work/x"
  while read -r needed path; do
    # The file the loader picks, as dpkg recorded it (/lib or /usr/lib).
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr${path#/usr}" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null)
    owner=${owner%%:*}
    if [ -z "$owner" ] || ! grep -qxF "$owner" <<<"$names"; then
      echo "  $needed ($path, from ${owner:-no package}) is not in Depends: $depends" >&2
      missing=1
    fi
  done < <(ldd "$work/x/usr/bin/tamarel" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }' |
           grep -Ff <(objdump -p "$work/x/usr/bin/tamarel" | awk '$1 == "NEEDED" { print $2 }'))
  return $missing
}
check "Depends covers every library the executable links" depends_cover_needed
check "Depends names WebKitGTK 4.1 and SQLite with their minimum versions" \
  bash -c "grep -q 'libwebkit2gtk-4.1-0 (>= ' <<<'$depends' && grep -q 'libsqlite3-0 (>= ' <<<'$depends'"
check "Recommends the privilege prompt of the self-update" test "$(field Recommends)" = pkexec

# --- File list -----------------------------------------------------------------
expected_files() {
  cat <<LIST
./usr/bin/tamarel
./usr/bin/tamarel-launcher
./usr/share/applications/$app_id.desktop
./usr/share/doc/tamarel/changelog.gz
./usr/share/doc/tamarel/copyright
LIST
  for size in 16 24 32 48 64 256; do echo "./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
  cat <<LIST
./usr/share/man/man1/tamarel-launcher.1.gz
./usr/share/man/man1/tamarel.1.gz
./usr/share/metainfo/$app_id.metainfo.xml
LIST
}
files_are_exact() {
  diff <(expected_files | sort) <(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
}
check "the package holds exactly the expected files" files_are_exact

# --- Installation into a throwaway root ----------------------------------------
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
install_into_root() {
  dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --force-script-chrootless \
    --no-triggers -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; return 1; }
  test "$(dpkg-query --root="$root" -W -f='${Status} ${Version}' tamarel)" = "install ok unpacked $version" ||
    test "$(dpkg-query --root="$root" -W -f='${Status} ${Version}' tamarel)" = "install ok installed $version"
}
check "dpkg installs it into a throwaway root" install_into_root

modes_are_standard() {
  test "$(stat -c %a "$root/usr/bin/tamarel")" = 755 &&
    test "$(stat -c %a "$root/usr/bin/tamarel-launcher")" = 755 &&
    test "$(stat -c %a "$root/usr/share/metainfo/$app_id.metainfo.xml")" = 644 &&
    test "$(stat -c %a "$root/usr/share/doc/tamarel")" = 755
}
check "the program, the launcher and the data files have standard modes" modes_are_standard
check "the program is a stripped executable" \
  bash -c "file -b '$root/usr/bin/tamarel' | grep -q 'ELF 64-bit.*executable.*stripped' && ! file -b '$root/usr/bin/tamarel' | grep -q 'not stripped'"
icons_have_their_sizes() {
  local size ok=0
  for size in 16 24 32 48 64 256; do
    file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "PNG image data, $size x $size," ||
      { echo "  icon ${size}x${size} has another size" >&2; ok=1; }
  done
  return $ok
}
check "each icon is a PNG of its folder's size" icons_have_their_sizes

desktop=$root/usr/share/applications/$app_id.desktop
desktop_key() { sed -n "s/^$1=//p" "$desktop"; }
check "desktop-file-validate accepts the menu entry" desktop-file-validate "$desktop"
check "the menu entry: French name and comment, Office;Finance;, the launcher" \
  test "$(desktop_key Name)|$(desktop_key Comment)|$(desktop_key Categories)|$(desktop_key Exec)|$(desktop_key Icon)" = \
  "Tamarel|Achats, stock et comptabilité OHADA, montants en FCFA|Office;Finance;|tamarel-launcher|$app_id"
check "appstreamcli validates the metainfo" \
  appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"
check "the metainfo's release is the package's version" \
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml"

# --- lintian -------------------------------------------------------------------
run_lintian() {
  lintian --tag-display-limit 0 --display-info "$deb" >"$out/lintian.txt" 2>&1
  local status=$?
  echo "  lintian: $(grep -c '^E: ' "$out/lintian.txt") error(s), $(grep -c '^W: ' "$out/lintian.txt") warning(s), $(grep -c '^I: ' "$out/lintian.txt") info(s); tags in $out/lintian.txt"
  sed 's/^/  /' "$out/lintian.txt"
  ! grep -q '^E: ' "$out/lintian.txt" && [ "$status" -eq 0 ]
}
check "lintian reports no error" run_lintian

# --- The menu entry's command, started as the desktop starts it ----------------
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$display_file")"
unset WAYLAND_DISPLAY

# start_menu_entry HOME XDG_DATA_HOME(or "unset"): runs the desktop entry's
# Exec from an unrelated working folder, with the installed programs first in
# PATH, and sets app_pid (the launcher execs the program, so it is its pid).
# Extra variables for the program may follow.
start_menu_entry() {
  local home=$1 data_home=$2
  shift 2
  mkdir -p "$home" "$work/elsewhere"
  local env_args=(HOME="$home" XDG_CACHE_HOME="$home/.cache" PATH="$root/usr/bin:$PATH" "$@")
  [ "$data_home" != unset ] && env_args+=(XDG_DATA_HOME="$data_home")
  (cd "$work/elsewhere" && exec env -u XDG_DATA_HOME "${env_args[@]}" $(desktop_key Exec) >"$work/app.log" 2>&1) &
  app_pid=$!
}
stop_app() {
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
}
wait_for_file() {
  for _ in $(seq 300); do
    [ -s "$1" ] && return 0
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log" >&2; return 1; }
    sleep 0.1
  done
  return 1
}
# Nothing but the usual dot folders directly in the home folder, nothing in
# the working folder the menu started from.
nothing_stray() {
  local home=$1
  test -z "$(ls -A "$work/elsewhere")" &&
    test -z "$(find "$home" -mindepth 1 -maxdepth 1 ! -name .local ! -name .cache ! -name .config)"
}

screenshot() {
  /usr/bin/python3 - "$1" <<'PY'
import sys, gi
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk
root = Gdk.get_default_root_window()
shot = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
shot.savev(sys.argv[1], "png", [], [])
PY
}

books_in_default_data_folder() {
  local home=$work/home-default
  # Xvfb's screen shows a web view drawn without GL compositing only.
  start_menu_entry "$home" unset WEBKIT_DISABLE_COMPOSITING_MODE=1
  wait_for_file "$home/.local/share/tamarel/tamarel.db" &&
    test "$(stat -c %a "$home/.local/share/tamarel")" = 700 &&
    nothing_stray "$home"
  local ok=$?
  # The window, as the menu entry opens it, once its page has drawn.
  if [ $ok -eq 0 ] && xdotool search --sync --onlyvisible --name '^Tamarel$' >/dev/null 2>&1; then
    sleep 4
    screenshot "$out/menu-entry-window.png" 2>/dev/null || echo "  (no screenshot: python3-gi missing)"
  fi
  stop_app
  return $ok
}
check "without XDG_DATA_HOME the books land in ~/.local/share/tamarel (made 0700)" books_in_default_data_folder

books_in_xdg_data_home() {
  local home=$work/home-xdg
  start_menu_entry "$home" "$work/data home"
  wait_for_file "$work/data home/tamarel/tamarel.db" && nothing_stray "$home" &&
    test ! -e "$home/.local/share/tamarel"
  local ok=$?
  stop_app
  return $ok
}
check "with XDG_DATA_HOME (a space in it) the books land in \$XDG_DATA_HOME/tamarel" books_in_xdg_data_home

relative_xdg_data_home_is_ignored() {
  local home=$work/home-relative
  start_menu_entry "$home" "relative/data"
  wait_for_file "$home/.local/share/tamarel/tamarel.db" && nothing_stray "$home"
  local ok=$?
  stop_app
  return $ok
}
check "a relative XDG_DATA_HOME is ignored: the books land in ~/.local/share/tamarel" \
  relative_xdg_data_home_is_ignored

no_home_is_refused() {
  local message
  message=$(cd "$work" && env -u HOME -u XDG_DATA_HOME "$root/usr/bin/tamarel-launcher" 2>&1)
  [ $? -ne 0 ] && grep -q "ni XDG_DATA_HOME ni HOME ne sont définis" <<<"$message"
}
check "without HOME nor XDG_DATA_HOME the launcher stops with a French message" no_home_is_refused

echo "package: $deb"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
