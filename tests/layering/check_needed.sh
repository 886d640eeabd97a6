#!/bin/sh
# check_needed.sh --refuse REGEX | --only REGEX PROGRAM...: checks the shared libraries each
# program needs (its DT_NEEDED entries): --refuse fails when one matches REGEX, --only when
# one does not.
mode=$1 pattern=$2
shift 2
case $mode in
  --refuse) select=-E what="needs refused libraries:" ;;
  --only) select=-vE what="needs libraries beyond those allowed:" ;;
  *) echo "usage: check_needed.sh --refuse REGEX | --only REGEX PROGRAM..."; exit 2 ;;
esac
status=0
for program in "$@"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || { echo "$program: no dynamic section read"; status=1; continue; }
  bad=$(printf '%s\n' "$needed" | grep $select "$pattern" || true)
  if [ -n "$bad" ]; then
    echo "$program $what" $bad
    status=1
  else
    echo "$program: $(printf '%s\n' "$needed" | tr '\n' ' ')"
  fi
done
exit $status
