#!/bin/sh
# Time from starting the program to its start window on the screen, under a
# private X server. Usage: bench/start_window.sh [build-dir] [runs]
# Needs xvfb-run and xdotool. Settings, lock and archive go to a temporary home.
set -eu
build=${1:-build}
runs=${2:-5}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/rt" && chmod 700 "$home/rt"
export XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/rt" XDG_DATA_HOME="$home/data"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  i=0
  while [ $i -lt '"$runs"' ]; do
    start=$(date +%s%N)
    "'"$build"'/nimbolo" --simulated-receiver & pid=$!
    n=0
    until xdotool search --onlyvisible --name "V1.4a" >/dev/null 2>&1; do
      n=$((n + 1)); [ $n -lt 20000 ] || { echo "no window"; exit 1; }
    done
    end=$(date +%s%N)
    echo "start window after $(( (end - start) / 1000000 )) ms"
    kill $pid; wait $pid 2>/dev/null || true
    i=$((i + 1))
  done'
