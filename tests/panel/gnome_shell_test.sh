#!/usr/bin/env bash
# The GNOME Shell extension as cmake --install puts it, in GNOME Shell 43 headless (Wayland,
# a virtual monitor), as a user made for the test in a private session bus, with a stand-in
# system bus: the top bar shows the picture that `render tray` draws at the bar's height,
# beside GNOME's clock, and in its place when the settings say so.
# Arguments: the build folder, the folder of the Wayland test helpers.
BUILD=$1 HERE=$2
source "$HERE/session.sh"

CLOCK=C83C14  # the stored layout's background (layout.reg)
BIN=$BUILD/bin

cmake --install "$BUILD" --prefix "$WORK/prefix" --component gnome-shell >/dev/null
chmod -R a+rX "$WORK/prefix"
EXTENSION=$WORK/prefix/share/gnome-shell/extensions/quorvel@quorvel.io
[ -f "$EXTENSION/schemas/gschemas.compiled" ] || fail "the extension was installed without its compiled schema"
cp "$HERE/layout.reg" "$WORK/layout.reg" && chmod a+r "$WORK/layout.reg"

# Inside the session: the shell, a screenshot through its own interface, the setting switched.
cat >"$WORK/inside.sh" <<'EOF'
set -euo pipefail
cd "$WORK/home"
# ours NAME: the PIDs of this session's processes called NAME; other tests run as the same
# user (the layer clock's under sway), and their programs are none of this test's business.
ours() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -x "$1"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" && echo "$pid"
  done
  return 0
}
dbus-daemon --session --address="unix:path=$XDG_RUNTIME_DIR/system_bus" --nofork >system-bus.log 2>&1 &
bus=$!
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system_bus"
quorvelctl reg import "$WORK/layout.reg" >/dev/null
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell enabled-extensions "['quorvel@quorvel.io']"
XDG_DATA_DIRS="$WORK/prefix/share:/usr/share" gnome-shell --headless --virtual-monitor 1280x800 --wayland --no-x11 \
  >"$WORK/home/shell.log" 2>&1 &
shell=$!
shot() {
  python3 - "$1" <<'PY'
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
# The shell takes screenshots only for the names it trusts.
bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
              GLib.Variant('(su)', ('org.gnome.Screenshot', 0)), None, 0, -1, None)
ok, _ = bus.call_sync('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
                      'Screenshot', GLib.Variant('(bbs)', (False, False, sys.argv[1])), None, 0, 10000, None).unpack()
sys.exit(0 if ok else 1)
PY
  convert "$1" -alpha off "$1"  # the shell's pictures carry an alpha channel
}
# shot_until FILE X Y: screenshots until the pixel is the clock's colour.
shot_until() {
  for _ in $(seq 60); do
    if shot "$1" 2>/dev/null && [ "$(convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6)" = "$CLOCK" ]; then return 0; fi
    sleep 0.5
  done
  return 1
}
status=0
# Beside the system menu: the right part of the bar, left of the system menu.
convert_bar() { convert "$1" -crop 1280x1+0+"$2" +repage txt:- | grep -v '^#' | awk -v c="#$CLOCK" '$3 == c {print $1}' | cut -d, -f1; }
beside_found=0
for _ in $(seq 60); do
  if shot "$WORK/home/beside.png" 2>/dev/null && [ -n "$(convert_bar "$WORK/home/beside.png" 12)" ]; then beside_found=1; break; fi
  sleep 0.5
done
echo "beside $beside_found"
if [ "$beside_found" = 1 ]; then
  gsettings --schemadir "$WORK/prefix/share/gnome-shell/extensions/quorvel@quorvel.io/schemas" \
    set org.gnome.shell.extensions.quorvel replace-clock true
  shot_until "$WORK/home/instead.png" 640 12 && echo "instead 1" || echo "instead 0"
fi
# A click on the clock, through a remote-desktop session (its indicator joins the bar first,
# so the clock is found again after the session starts); the click asks for the clock's click
# action, which starts the program.
cat >"$WORK/home/click.py" <<'PY'
import subprocess, sys, time
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(path, iface, method, args=None, dest='org.gnome.Mutter.RemoteDesktop'):
    return bus.call_sync(dest, path, iface, method, args, None, 0, 10000, None)
session = call('/org/gnome/Mutter/RemoteDesktop', 'org.gnome.Mutter.RemoteDesktop', 'CreateSession').unpack()[0]
iface = 'org.gnome.Mutter.RemoteDesktop.Session'
call(session, iface, 'Start')
time.sleep(1.0)
subprocess.run(['bash', '-c', 'source "$0"; shot "$1"', sys.argv[1], sys.argv[2]], check=True)
x, y = [int(v) for v in subprocess.run(['bash', '-c', 'source "$0"; find_clock "$1"', sys.argv[1], sys.argv[2]],
                                       check=True, capture_output=True, text=True).stdout.split()]
# Relative moves need no screen-cast stream: into the top-left corner first, then onto the clock.
call(session, iface, 'NotifyPointerMotionRelative', GLib.Variant('(dd)', (-5000.0, -5000.0)))
time.sleep(0.2)
call(session, iface, 'NotifyPointerMotionRelative', GLib.Variant('(dd)', (float(x), float(y))))
time.sleep(0.2)
for pressed in (True, False):
    call(session, iface, 'NotifyPointerButton', GLib.Variant('(ib)', (0x110, pressed)))
    time.sleep(0.05)
time.sleep(1.0)
call(session, iface, 'Stop')
PY
cat >"$WORK/home/lib.sh" <<LIB
CLOCK=$CLOCK
$(declare -f shot)
# find_clock FILE: the middle of the clock's first row in the bar, as "X Y".
find_clock() {
  local xs
  xs=\$(convert "\$1" -crop 1280x1+0+12 +repage txt:- | grep -v '^#' | awk -v c="#\$CLOCK" '\$3 == c {print \$1}' | cut -d, -f1)
  echo \$(( (\$(echo "\$xs" | head -n1) + \$(echo "\$xs" | tail -n1)) / 2 )) 12
}
LIB
if python3 "$WORK/home/click.py" "$WORK/home/lib.sh" "$WORK/home/click.png" >click.log 2>&1; then
  for _ in $(seq 50); do [ -n "$(ours quorvel)" ] && break; sleep 0.2; done
  [ -n "$(ours quorvel)" ] && echo "clicked 1" || echo "clicked 0"
else
  cat click.log
fi
for pid in $(ours quorvel) $(ours quorvel-tray); do kill "$pid" 2>/dev/null || true; done
kill "$shell" 2>/dev/null || true
wait "$shell" 2>/dev/null || true
kill "$bus" 2>/dev/null || true
EOF
chmod a+r "$WORK/inside.sh"

"${AS_USER[@]}" env -i PATH="$BIN:/usr/bin:/bin" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" WORK="$WORK" CLOCK="$CLOCK" \
  QUORVEL_REGISTRY="$WORK/home/registry.sqlite3" FONTCONFIG_FILE="$WORK/fonts.conf" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
  timeout 120 dbus-run-session -- bash "$WORK/inside.sh" >"$WORK/inside.log" 2>&1 || true
cp "$WORK/home/shell.log" "$WORK/shell.log" 2>/dev/null || true
grep -q "beside 1" "$WORK/inside.log" || fail "the top bar shows no Quorvel clock"

# The picture in the bar is `render tray` at the bar's height, pixel for pixel.
shot=$WORK/home/beside.png
row=$(convert "$shot" -crop 1280x1+0+12 +repage txt:- | grep -v '^#' | awk -v c="#$CLOCK" '$3 == c {print $1}' | cut -d, -f1)
left=$(echo "$row" | head -n1) right=$(echo "$row" | tail -n1)
w=$((right - left + 1))
top=$(convert "$shot" -crop "1x60+$left+0" +repage txt:- | grep -v '^#' | awk -v c="#$CLOCK" '$3 == c {print $1}' | head -n1 | cut -d, -f2 | tr -d :)
h=$(convert "$shot" -crop "1x60+$left+$top" +repage txt:- | grep -v '^#' | awk -v c="#$CLOCK" '$3 != c {exit} {n++} END {print n + 0}')
[ "$w" -gt 40 ] && [ "$h" -gt 10 ] || fail "the clock in the bar measures $w x $h"
"${AS_USER[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/home" QUORVEL_REGISTRY="$WORK/home/registry.sqlite3" \
  FONTCONFIG_FILE="$WORK/fonts.conf" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/run" \
  "$BIN/quorvelctl" render tray --height "$h" --out "$WORK/home/render.png"
[ "$(identify -format '%wx%h' "$WORK/home/render.png")" = "${w}x$h" ] ||
  fail "render tray is $(identify -format '%wx%h' "$WORK/home/render.png"), the clock in the bar ${w}x$h"
convert "$shot" -crop "${w}x$h+$left+$top" +repage "$WORK/shown.png"
diff=$(compare -metric AE "$WORK/home/render.png" "$WORK/shown.png" null: 2>&1 || true)
[ "$diff" = 0 ] || fail "the clock in the bar differs from render tray in $diff pixels"
[ "$left" -gt 640 ] || fail "the clock is not on the right of the bar (x $left)"
grep -q "instead 1" "$WORK/inside.log" || fail "with replace-clock the clock is not where GNOME's was"
grep -q "clicked 1" "$WORK/inside.log" || fail "a click on the clock in the bar did not reach the program"
[ -z "${QUORVEL_WAYLAND_SHOTS:-}" ] || cp "$WORK/home/beside.png" "$QUORVEL_WAYLAND_SHOTS/gnome-shell-extension.png"
if grep -E "JS ERROR|quorvel@quorvel.io.*(error|Error)" "$WORK/shell.log"; then fail "the extension reported an error"; fi
[ -z "${QUORVEL_TEST_VERBOSE:-}" ] || grep -E "^(beside|instead|clicked) " "$WORK/inside.log"
echo PASS
