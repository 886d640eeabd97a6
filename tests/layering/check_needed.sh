#!/bin/sh
# check_needed.sh PROGRAM...: fails when a program names a GUI library among the shared
# libraries it needs (its DT_NEEDED entries).
status=0
for program in "$@"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || { echo "$program: no dynamic section read"; status=1; continue; }
  bad=$(printf '%s\n' "$needed" | grep -E '^lib(Qt6(Gui|Widgets|OpenGL)|X11|xcb|GL|EGL)[.-]' || true)
  if [ -n "$bad" ]; then
    echo "$program needs GUI libraries:" $bad
    status=1
  else
    echo "$program: $(printf '%s\n' "$needed" | tr '\n' ' ')"
  fi
done
exit $status
