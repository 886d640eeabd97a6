#!/usr/bin/env bash
# The floating clock on Wayland: under sway (layer shell) it sits in the chosen corner with
# the stored layout, takes and commits a picture only when it changed, stays there when the
# output's size or scale changes (drawn at the scale), shows its tooltip on hover, and its
# clicks reach the program, whose menu never opens as a window but is the tray icon's over
# dbusmenu; under weston (no layer shell) there is none, and both programs say what to use
# instead.
# Arguments: the folder of the programs, the folder of the test tools, this script's folder.
BIN=$1 TOOLS=$2 HERE=$3
TEST_USER=quorvel-layer-clock
source "$HERE/session.sh"

CLOCK=C83C14  # the stored layout's background (layout.reg)

tree() { client swaymsg -t get_tree; }
corner_shows() { screenshot "$WORK/corner.png" && [ "$(pixel "$WORK/corner.png" "$1" "$2")" = "$CLOCK" ]; }

# check_bottom_right WIDTH HEIGHT [SCALE]: the clock fills the output's bottom-right corner
# (WIDTH x HEIGHT device pixels) with the picture that `quorvelctl render tray` draws at the
# clock's height and the output's scale, and nothing beside it.
check_bottom_right() {
  local W=$1 H=$2 S=${3:-1}
  local shot="$WORK/shot-$1x$2-$S.png"
  wait_for 20 corner_shows $((W - 1)) $((H - 1)) || fail "no clock in the bottom-right corner of $W x $H"
  screenshot "$shot"
  local h w
  h=$(strip_run "$shot" "1x$H+$((W - 1))+0")
  w=$(strip_run "$shot" "${W}x1+0+$((H - 1))")
  [ "$h" -gt 10 ] && [ "$w" -gt 40 ] || fail "the clock measures $w x $h"
  [ $((h % S)) = 0 ] && [ $((w % S)) = 0 ] || fail "the clock measures $w x $h device pixels at scale $S"
  client "$BIN/quorvelctl" render tray --height $((h / S)) --scale "$S" --out "$WORK/home/render.png"
  [ "$(identify -format '%wx%h' "$WORK/home/render.png")" = "${w}x$h" ] ||
    fail "render tray is $(identify -format '%wx%h' "$WORK/home/render.png"), the clock ${w}x$h"
  convert "$shot" -crop "${w}x$h+$((W - w))+$((H - h))" +repage "$WORK/shown.png"
  local diff
  diff=$(compare -metric AE "$WORK/home/render.png" "$WORK/shown.png" null: 2>&1 || true)
  [ "$diff" = 0 ] || { cp "$shot" "${QUORVEL_FAILED_SHOT:-/tmp}/wayland-clock-failed.png" 2>/dev/null || true
                       fail "the clock differs from render tray in $diff pixels"; }
  [ "$(pixel "$shot" $((W - w - 1)) $((H - 1)))" != "$CLOCK" ] || fail "the clock is wider than its picture"
  [ "$(pixel "$shot" $((W - 1)) $((H - h - 1)))" != "$CLOCK" ] || fail "the clock is taller than its picture"
  CLOCK_W=$((w / S)) CLOCK_H=$((h / S))
}

# log_count TEXT: the tray's log lines with TEXT.
log_count() { grep -c -F "$1" "$WORK/tray.log" || true; }
TAKEN="took the clock's picture" COMMITTED="clock picture committed"
committed_since() { [ "$(log_count "$COMMITTED")" -gt "$1" ]; }

# non_background FILE GEOMETRY: the pixels in GEOMETRY of another colour than the output's.
non_background() { convert "$1" -crop "$2" +repage txt:- | grep -v '^#' | grep -c -v -i '#204060' || true; }

no_window_of_ours() { ! tree | grep -q -i -E '"(app_id|name)": "[^"]*quorvel'; }
has_window() { tree | grep -q "\"app_id\": \"io.quorvel.Quorvel\"" && tree | grep -q "\"name\": \"$1"; }
close_windows() { client swaymsg '[app_id="io.quorvel.Quorvel"] kill' >/dev/null || true; wait_for 10 no_window_of_ours; }
pointer() { client "$TOOLS/quorvel_virtualpointer" "$@"; }

# --- sway: the layer shell ---
start_sway 800x600
client "$BIN/quorvelctl" reg import "$HERE/layout.reg" >/dev/null
# A panel's tray on the session bus: the tray icon's menu is the program's.
start_session_bus
cp "$HERE/../../support/peers/sni_watcher.py" "$WORK/sni_watcher.py" && chmod a+r "$WORK/sni_watcher.py"
client_bg watcher.log /usr/bin/python3 "$WORK/sni_watcher.py"
watcher_up() { client gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
                 --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher RegisteredStatusNotifierItems; }
wait_for 10 watcher_up || fail "no StatusNotifierWatcher on the session bus"
# The tray's log tells each picture taken from the clock widget and each one committed.
client_bg tray.log env QT_LOGGING_RULES="quorvel.tray.debug=true;quorvel.platform.wayland.debug=true" "$BIN/quorvel-tray"
client_bg program.log "$BIN/quorvel"

check_bottom_right 800 600
item=$(watcher_up | grep -o "'[^']*'" | head -n1 | tr -d "'" | cut -d/ -f1)
[ -n "$item" ] || fail "quorvel-tray registered no StatusNotifierItem"
menu_layout() { client gdbus call --session --dest "$item" --object-path /MenuBar --method com.canonical.dbusmenu.GetLayout 0 "int32 -1" "@as []"; }
wait_for 10 eval 'menu_layout | grep -q "Show Calendar"' || fail "the tray icon's dbusmenu has not the program's items: $(menu_layout 2>&1)"
# Chosen there, an item reaches the program: Show Calendar opens the calendar.
calendar_id=$(menu_layout | grep -o "([0-9]*, {[^}]*'label': <'Show Calendar'>" | grep -o '^([0-9]*' | tr -d '(')
client gdbus call --session --dest "$item" --object-path /MenuBar --method com.canonical.dbusmenu.Event \
  "$calendar_id" clicked "<0>" 0 >/dev/null || fail "the menu item could not be chosen"
wait_for 10 has_window Calendar || { tree >&2; fail "Show Calendar in the tray icon's menu opened no calendar"; }
close_windows
no_window_of_ours || { tree >&2; fail "a window of ours is open with only the clock shown"; }
cx=$((800 - CLOCK_W / 2)) cy=$((600 - CLOCK_H / 2))

# A layout that never changes is neither taken again nor committed while it shows; one with
# seconds is taken and committed once a second.
taken=$(log_count "$TAKEN") committed=$(log_count "$COMMITTED")
sleep 3
[ "$(log_count "$TAKEN")" = "$taken" ] || fail "a fixed clock was taken $(($(log_count "$TAKEN") - taken)) times in 3 s"
[ "$(log_count "$COMMITTED")" = "$committed" ] || fail "a fixed clock was committed again in 3 s"
client "$BIN/quorvelctl" reg import "$HERE/seconds.reg" >/dev/null
wait_for 10 committed_since "$committed" || fail "the clock with seconds was not committed"
taken=$(log_count "$TAKEN") committed=$(log_count "$COMMITTED")
sleep 3
commits=$(($(log_count "$COMMITTED") - committed)) takes=$(($(log_count "$TAKEN") - taken))
[ "$commits" -ge 2 ] && [ "$commits" -le 4 ] || fail "a clock with seconds was committed $commits times in 3 s"
[ "$takes" -le $((commits + 1)) ] || fail "a clock with seconds was taken $takes times for $commits changes in 3 s"
committed=$(log_count "$COMMITTED")
client "$BIN/quorvelctl" reg import "$HERE/layout.reg" >/dev/null
wait_for 10 committed_since "$committed" || fail "the fixed clock did not come back"
check_bottom_right 800 600

# The context click reaches the program, whose menu opens no window.
pointer move $cx $cy 800 600 click right wait 1000
wait_for 10 grep -q "tray icon's menu" "$WORK/program.log" || fail "the program did not hear the context click"
no_window_of_ours || { tree >&2; fail "the menu opened as a window"; }

# A click opens the calendar, a double click the preferences, as the program's own windows.
pointer move $cx $cy 800 600 click left
wait_for 10 has_window Calendar || { tree >&2; fail "a click on the clock opened no calendar"; }
close_windows
pointer move $cx $cy 800 600 double left
wait_for 10 has_window Preferences || { tree >&2; fail "a double click on the clock opened no preferences"; }
close_windows

# Hovering shows the stored tooltip as a popup above the clock, never as a window; leaving
# takes it away.
TIP="$((800 - 200))+$((600 - CLOCK_H - 60))"
tip_shows() { screenshot "$WORK/tip.png" && [ "$(non_background "$WORK/tip.png" "200x56+$TIP")" -gt 200 ]; }
tip_gone() { screenshot "$WORK/tip.png" && [ "$(non_background "$WORK/tip.png" "200x56+$TIP")" = 0 ]; }
# The seat has a pointer only while the tool runs: it hovers, waits, and moves away.
tip_gone || fail "something shows above the clock before the pointer comes"
client_env
"${AS_USER[@]}" "${CLIENT_ENV[@]}" "$TOOLS/quorvel_virtualpointer" move 10 10 800 600 move $cx $cy 800 600 wait 4000 \
  move 10 10 800 600 wait 8000 &
hover=$!
wait_for 4 tip_shows || fail "no tooltip above the clock on hover"
grep -q "tooltip shown: Tip of the layer clock" "$WORK/tray.log" || fail "the tooltip is not the stored one"
[ "$(pixel "$WORK/tip.png" 799 $((600 - CLOCK_H - 4 - 1)))" != 204060 ] || fail "the tooltip does not end at the output's right edge"
[ "$(pixel "$WORK/tip.png" 799 $((600 - CLOCK_H - 1)))" = 204060 ] || fail "the tooltip covers the clock or the gap above it"
no_window_of_ours || { tree >&2; fail "the tooltip opened as a window"; }
[ -z "${QUORVEL_WAYLAND_SHOTS:-}" ] || cp "$WORK/tip.png" "$QUORVEL_WAYLAND_SHOTS/wayland-sway-tooltip.png"
wait_for 8 tip_gone || { cp "$WORK/tip.png" "${QUORVEL_FAILED_SHOT:-/tmp}/wayland-tooltip-failed.png" 2>/dev/null || true
                         fail "the tooltip stays after the pointer left"; }
kill -0 "$hover" 2>/dev/null || fail "the tooltip went only with the pointer device"
wait "$hover"

# The output grows: the clock keeps to its corner.
client swaymsg output HEADLESS-1 resolution 1024x768 >/dev/null
check_bottom_right 1024 768

# Scale 2: the clock keeps its size in the output's pixels, drawn with twice as many.
client swaymsg output HEADLESS-1 scale 2 >/dev/null
w1=$CLOCK_W h1=$CLOCK_H
check_bottom_right 1024 768 2
[ "$CLOCK_W x $CLOCK_H" = "$w1 x $h1" ] || fail "at scale 2 the clock is $CLOCK_W x $CLOCK_H, not $w1 x $h1"
[ -z "${QUORVEL_WAYLAND_SHOTS:-}" ] || cp "$WORK/shot-1024x768-2.png" "$QUORVEL_WAYLAND_SHOTS/wayland-sway-scale2.png"
client swaymsg output HEADLESS-1 scale 1 >/dev/null
check_bottom_right 1024 768

# A middle click moves the clock to the next corner, clockwise, and keeps that corner.
pointer move $((1024 - CLOCK_W / 2)) $((768 - CLOCK_H / 2)) 1024 768 click middle
wait_for 10 corner_shows 0 767 || fail "a middle click did not move the clock to the bottom-left corner"
[ "$(pixel "$WORK/corner.png" 1023 767)" != "$CLOCK" ] || fail "the clock shows in two corners"
client "$BIN/quorvelctl" reg export 'HKEY_CURRENT_USER\Software\Quorvel\TrayHost' | grep -q '"Corner"="BottomLeft"' || fail "the corner was not kept"

# waybar at the top with README's module: it shows the follower's text and its click reaches
# the program. The clock moved to the top-left corner keeps clear of the bar.
BAR=10C020  # the module's background (waybar.css)
mkdir -p "$WORK/bar" && cp "$HERE/waybar.jsonc" "$HERE/waybar.css" "$WORK/bar/" && chmod -R a+rX "$WORK/bar"
client_env
run_bg waybar.log env -i "${CLIENT_ENV[@]:2}" PATH="$BIN:/usr/bin:/bin" waybar -c "$WORK/bar/waybar.jsonc" -s "$WORK/bar/waybar.css"
bar_shows() { screenshot "$WORK/bar.png" && [ "$(pixel "$WORK/bar.png" 1020 3)" = "$BAR" ]; }
wait_for 20 bar_shows || fail "waybar shows no Quorvel module"
# The module's text: pixels of the text colour inside the module, which starts at its left edge.
text_pixels=$(convert "$WORK/bar.png" -crop 200x30+824+0 +repage txt:- | grep -c -i '#FFFFFF' || true)
[ "$text_pixels" -gt 20 ] || fail "the Quorvel module shows no text"
pointer move 1015 15 1024 768 click left
wait_for 10 has_window Calendar || { tree >&2; fail "a click on the module opened no calendar"; }
close_windows
pointer move $((CLOCK_W / 2)) $((768 - CLOCK_H / 2)) 1024 768 click middle
wait_for 10 corner_shows 0 30 || fail "the clock did not move to the top-left corner below the bar"
[ "$(pixel "$WORK/corner.png" 0 29)" != "$CLOCK" ] || fail "the clock covers the bar"
# QUORVEL_WAYLAND_SHOTS=DIR keeps the picture (README's).
[ -z "${QUORVEL_WAYLAND_SHOTS:-}" ] || cp "$WORK/corner.png" "$QUORVEL_WAYLAND_SHOTS/wayland-sway-waybar.png"
check_sanitizers

# --- weston: no layer shell ---
for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
PIDS=()
start_weston
client_bg tray-weston.log "$BIN/quorvel-tray"
client_bg program-weston.log "$BIN/quorvel"
wait_for 20 grep -q "no floating clock" "$WORK/tray-weston.log" || { cat "$WORK/tray-weston.log" >&2; fail "quorvel-tray said nothing"; }
grep -q "layer shell" "$WORK/tray-weston.log" || fail "quorvel-tray did not say why"
wait_for 20 grep -q "waybar" "$WORK/program-weston.log" || { cat "$WORK/program-weston.log" >&2; fail "the program named no panel integration"; }
[ "$(grep -c "no floating clock" "$WORK/program-weston.log")" = 1 ] || fail "the program did not say it once"
check_sanitizers
echo "PASS"
