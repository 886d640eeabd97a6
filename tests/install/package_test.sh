#!/bin/bash
# package_test.sh SOURCE_DIR: scripts/package builds the .deb (lintian without errors is part
# of it); the package holds the installed layout, depends on what its binaries link, names no
# build folder, and its programs, built without the update check, say so.
root=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

deb=$("$root/scripts/package" | tail -n1) || { echo "scripts/package failed"; exit 1; }
[[ $(basename "$deb") == quorvel_*_$(dpkg --print-architecture).deb ]] || fail "package name $deb"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for path in ./usr/bin/quorvel ./usr/bin/quorvel-tray ./usr/bin/quorvelctl \
  "./usr/lib/$multiarch/quorvel/quorvelctl-helper" "./usr/lib/$multiarch/quorvel/libTrayClock.so" \
  ./usr/share/quorvel/German.lng ./usr/share/quorvel/Images/clock1.cfg \
  ./usr/share/applications/io.quorvel.Quorvel.desktop ./usr/share/metainfo/io.quorvel.Quorvel.metainfo.xml \
  ./usr/share/dbus-1/services/io.quorvel.Quorvel.service ./usr/share/icons/hicolor/scalable/apps/quorvel.svg \
  ./usr/share/man/man1/quorvel.1.gz ./usr/share/man/man1/quorvel-tray.1.gz ./usr/share/man/man1/quorvelctl.1.gz \
  ./usr/bin/quorvel-panel ./usr/share/man/man1/quorvel-panel.1.gz \
  ./usr/share/bash-completion/completions/quorvelctl ./usr/share/zsh/vendor-completions/_quorvelctl \
  ./usr/share/fish/vendor_completions.d/quorvelctl.fish \
  ./usr/share/doc/quorvel/copyright ./usr/share/doc/quorvel/changelog.gz; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libcurl4 libsodium23; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
grep -q 'Exec=/usr/bin/quorvel$' "$work/root/usr/share/dbus-1/services/io.quorvel.Quorvel.service" ||
  fail "the bus service file does not start /usr/bin/quorvel"
referring=$(grep -rl -- "$root/build" "$work/root")
[ -z "$referring" ] || fail "packaged files name the build folder: $referring"
export QUORVEL_REGISTRY=$work/registry.sqlite3 XDG_CONFIG_HOME=$work/config
message=$("$work/root/usr/bin/quorvelctl" update 2>&1)
status=$?
[ $status -eq 1 ] || fail "quorvelctl update in a build without the check: status $status"
[[ $message == *"has no update check"* ]] || fail "quorvelctl update said: $message"
exit $((failures > 0))
