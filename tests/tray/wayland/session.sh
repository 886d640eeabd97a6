# Wayland compositors for the tests, run as a user made for them (sway refuses root), each
# in a private runtime folder. Sourced by the Wayland test scripts.
# shellcheck shell=bash
set -euo pipefail

# A script may name its own user, so that what another test does to the processes of its user
# (GNOME's test ends the programs its shell started, by name) never reaches this one's.
TEST_USER=${TEST_USER:-quorvel-wayland}
WORK=$(mktemp -d /tmp/quorvel-wayland.XXXXXX)
chmod 755 "$WORK"
mkdir -p "$WORK/run" "$WORK/home"
chmod 700 "$WORK/run"
PIDS=()

if [ "$(id -u)" -eq 0 ]; then
  id "$TEST_USER" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$TEST_USER"
  chown "$TEST_USER" "$WORK/run" "$WORK/home"
  AS_USER=(setpriv --reuid="$TEST_USER" --regid="$TEST_USER" --init-groups)
else
  AS_USER=()
fi
# setpriv execs the command: a PID taken here is the client's own.
as_user() { "${AS_USER[@]}" "$@"; }

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local log pid
  # Which of the programs ended, and how (a status above 128 is a signal's number + 128).
  for pid in "${PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null && continue
    local status=0
    wait "$pid" 2>/dev/null || status=$?
    echo "process $pid ($(cat "$WORK/pid-$pid" 2>/dev/null || echo '?')) ended with status $status" >&2
  done
  for log in "$WORK"/*.log; do [ -e "$log" ] && { echo "--- $(basename "$log"):"; tail -n 15 "$log"; } >&2; done
  exit 1
}

# wait_for SECONDS COMMAND...: true once COMMAND succeeds, polled every 0.2 s.
wait_for() {
  local tries=$(($1 * 5)); shift
  for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.2; done
  return 1
}

# A client's environment: nothing of the caller's but the sanitizer settings.
client_env() {
  CLIENT_ENV=(env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" WAYLAND_DISPLAY="$DISPLAY_NAME"
    QUORVEL_REGISTRY="$WORK/home/registry.sqlite3" QT_QPA_PLATFORM=wayland FONTCONFIG_FILE="$WORK/fonts.conf"
    XDG_CURRENT_DESKTOP="${DESKTOP_NAME:-sway}" SWAYSOCK="${SWAYSOCK:-}"
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")
  # A session bus of the test's, once start_session_bus made one.
  [ -z "${SESSION_BUS:-}" ] || CLIENT_ENV+=(DBUS_SESSION_BUS_ADDRESS="$SESSION_BUS")
}

# start_session_bus: a session bus for the clients, as the test user.
start_session_bus() {
  run_bg bus.log dbus-daemon --session --address="unix:path=$WORK/run/session_bus" --nofork
  SESSION_BUS="unix:path=$WORK/run/session_bus"
  wait_for 10 test -S "$WORK/run/session_bus" || fail "the session bus did not start"
}

# run_bg LOG COMMAND...: a command in the background, as the test user; its PID in LAST_PID.
run_bg() {
  local log=$1; shift
  "${AS_USER[@]}" "$@" >"$WORK/$log" 2>&1 &
  LAST_PID=$!
  PIDS+=("$LAST_PID")
  echo "$log" >"$WORK/pid-$LAST_PID"
}

# client COMMAND...: a client of the compositor, as the test user; client_bg LOG COMMAND...
# the same in the background.
client() { client_env; as_user "${CLIENT_ENV[@]}" "$@"; }
client_bg() { local log=$1; shift; client_env; run_bg "$log" "${CLIENT_ENV[@]}" "$@"; }

# DejaVu only, so that the clock and `render tray` measure text alike.
cat >"$WORK/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>/tmp/quorvel-wayland-fontcache</cachedir></fontconfig>
EOF

# start_sway WIDTHxHEIGHT: sway headless with one output of that size on a plain background.
start_sway() {
  cat >"$WORK/sway.conf" <<EOF
output HEADLESS-1 resolution $1 position 0 0 bg #204060 solid_color
EOF
  chmod 644 "$WORK/sway.conf"
  run_bg sway.log env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$WORK/sway.conf"
  wait_for 10 compgen -G "$WORK/run/sway-ipc.*.sock" || { cat "$WORK/sway.log" >&2; fail "sway did not start"; }
  SWAYSOCK=$(compgen -G "$WORK/run/sway-ipc.*.sock" | head -n1)
  DISPLAY_NAME=$(basename "$(compgen -G "$WORK/run/wayland-[0-9]" | head -n1)")
  wait_for 10 client swaymsg -t get_outputs || fail "sway does not answer"
}

# start_weston: weston headless, which has no layer shell.
start_weston() {
  run_bg weston.log env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" \
    weston --backend=headless-backend.so --socket=wayland-weston --idle-time=0
  DISPLAY_NAME=wayland-weston
  wait_for 10 test -S "$WORK/run/wayland-weston" || { cat "$WORK/weston.log" >&2; fail "weston did not start"; }
}

# screenshot FILE: the whole output, through grim.
screenshot() { client grim "$WORK/home/shot.png" && cp "$WORK/home/shot.png" "$1"; }

# pixel FILE X Y: the pixel's colour as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# strip_run FILE GEOMETRY: how many pixels of the colour $CLOCK end the strip, read from its
# last pixel backwards.
strip_run() {
  convert "$1" -crop "$2" +repage txt:- | grep -v '^#' | awk '{print $3}' | tac |
    awk -v c="#$CLOCK" '$1 != c {exit} {n++} END {print n + 0}'
}

# No sanitizer report in the clients' logs.
check_sanitizers() {
  if grep -l -E "ERROR: AddressSanitizer|runtime error:" "$WORK"/*.log; then
    grep -h -A20 -E "ERROR: AddressSanitizer|runtime error:" "$WORK"/*.log >&2
    fail "a sanitizer reported an error"
  fi
}
