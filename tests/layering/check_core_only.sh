#!/bin/sh
# check_core_only.sh PROGRAM...: fails when a program needs a shared library beyond Qt Core,
# SQLite and the C and C++ runtimes (with the sanitizers' own): what quorvelctl may load,
# since a status bar starts it every second.
status=0
for program in "$@"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || { echo "$program: no dynamic section read"; status=1; continue; }
  extra=$(printf '%s\n' "$needed" | grep -vE '^lib(Qt6Core|sqlite3|stdc\+\+|m|gcc_s|c|asan|ubsan)\.so' || true)
  if [ -n "$extra" ]; then
    echo "$program needs more than Qt Core and SQLite:" $extra
    status=1
  else
    echo "$program: $(printf '%s\n' "$needed" | tr '\n' ' ')"
  fi
done
exit $status
