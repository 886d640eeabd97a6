#!/bin/bash
# installed_files_test.sh PREFIX BUILD_DIR: what cmake --install put into PREFIX works from
# there alone: the launcher's commands are the prefix's programs, the validators accept the
# launcher and the AppStream file, every manual page has its sections and fits 80 columns,
# quorvelctl finds the installed data, and no text file names the build tree.
prefix=$1 build=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

launcher=$prefix/share/applications/io.quorvel.Quorvel.desktop
[ -f "$launcher" ] || fail "no launcher $launcher"
while IFS= read -r exec; do
  program=${exec%% *}
  [ -x "$prefix/bin/$program" ] || fail "Exec=$exec: no $prefix/bin/$program"
done < <(sed -n 's/^Exec=//p' "$launcher")
[ "$(grep -c '^Exec=' "$launcher")" -eq 6 ] || fail "the launcher has not its command and five actions"
desktop-file-validate "$launcher" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/io.quorvel.Quorvel.metainfo.xml" || fail "appstreamcli validate"
grep -qx "Exec=$prefix/bin/quorvel" "$prefix/share/dbus-1/services/io.quorvel.Quorvel.service" ||
  fail "the bus service file does not start $prefix/bin/quorvel"

for program in quorvel quorvel-tray quorvel-panel quorvelctl; do
  page=$prefix/share/man/man1/$program.1.gz
  [ -f "$page" ] || { fail "no manual page $page"; continue; }
  text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man -l "$page" 2>&1 | col -b)
  wide=$(awk 'length > 80' <<<"$text")
  [ -z "$wide" ] || fail "$page has lines over 80 columns:"$'\n'"$wide"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' ENVIRONMENT FILES 'SEE ALSO'; do
    grep -qx "$section" <<<"$text" || fail "$page has no $section section"
  done
  for variable in QUORVEL_REGISTRY QUORVEL_UPDATE_SERVER XDG_RUNTIME_DIR; do
    grep -q "$variable" <<<"$text" || fail "$page: ENVIRONMENT does not name $variable"
  done
  grep -q 'registry.sqlite3' <<<"$text" || fail "$page: FILES does not name the store"
done

# The installed data, found from the prefix: a skin and a language file.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_DATA_DIRS=$work/none XDG_CONFIG_HOME=$work/config QUORVEL_REGISTRY=$work/registry.sqlite3
(cd "$work" && "$prefix/bin/quorvelctl" render analog --skin Images/clock1.cfg --out "$work/clock.png") ||
  fail "the installed quorvelctl render did not find its skin"
[ -s "$work/clock.png" ] || fail "no picture from the installed skin"
[ "$(cd "$work" && "$prefix/bin/quorvelctl" strings --language German 101)" = Montag ] ||
  fail "the installed quorvelctl did not find German.lng"

# The prefix itself lies in the build tree here: its own name is no reference.
while IFS= read -r file; do
  sed "s|$prefix||g" "$file" | grep -q -- "$build" && fail "$file names the build tree"
done < <(grep -rIl -- "$build" "$prefix")
exit $((failures > 0))
