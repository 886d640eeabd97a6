# Shared by scripts/run, scripts/test and scripts/fuzz: package set-up and building.
# shellcheck shell=bash
set -euo pipefail

QUORVEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# ensure_packages GROUP...: installs the missing Debian packages of the groups in scripts/packages.txt.
ensure_packages() {
  local pkgs=() missing=() group line
  for group in "$@"; do
    line=$(grep -E "^${group}:" "$QUORVEL_ROOT/scripts/packages.txt" | cut -d: -f2-)
    # shellcheck disable=SC2206
    pkgs+=($line)
  done
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  # Keep the daemons among the test peers from starting as system services on install.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee /usr/sbin/policy-rc.d >/dev/null
    "${sudo[@]}" chmod 755 /usr/sbin/policy-rc.d
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tree DIR CMAKE-ARGS...: configures DIR when it is new or its options changed since
# the last configuration, then builds it with all cores.
build_tree() {
  local dir=$1; shift
  local stamp="$dir/.quorvel-configure-args" wanted
  wanted="${CC:-} ${CXX:-} $*"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    cmake -S "$QUORVEL_ROOT" -B "$dir" -G Ninja "$@"
    printf '%s' "$wanted" > "$stamp"
  fi
  cmake --build "$dir" -j "$JOBS"
}
