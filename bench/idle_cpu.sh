#!/usr/bin/env bash
# Idle CPU of the program with the taskbar on and 20 task windows open, measured over 60 s beside
# the Wine desktop process (explorer.exe) in the same run. Reads utime + stime of both processes
# from /proc/<pid>/stat before and after; prints each as a share of one core.
#   TILESCAPE_BUILD=... scripts/with-wine bench/idle_cpu.sh [seconds] [windows] [taskbar]
# taskbar 0 measures the same without the taskbar, to tell its share from the rest of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${TILESCAPE_BUILD:-$PWD/build}
SECONDS_TO_MEASURE=${1:-60}
WINDOWS=${2:-20}
TASKBAR=${3:-1}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A private copy of the program folder whose settings turn the taskbar on.
cp -r "$BUILD/dist/." "$WORK/"
sed -i "s/^taskbar = [01]/taskbar = $TASKBAR/" "$WORK/Tilescape.ini"
grep -q "^taskbar = $TASKBAR" "$WORK/Tilescape.ini"

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# The Linux process of a Windows program, by the name of its executable, in this Wine prefix (other
# Wine sessions may run beside this one).
linux_pid() {
    local pid
    for pid in $(pgrep -f "$1" || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid"
            return
        fi
    done
}

ticks() { # utime + stime of a process, in clock ticks
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

wine "$WORK/Tilescape.exe" >/dev/null 2>&1 &
pids+=($!)
for i in $(seq 1 "$WINDOWS"); do
    wine "$BUILD/tests/task_window.exe" --at "$((20 + i * 12)),$((20 + i * 8))" "Idle task $i" >/dev/null 2>&1 &
    pids+=($!)
done
# Start-up and the first ticks that make the tiles are not idle time.
sleep 15

program=$(linux_pid 'Tilescape.exe')
desktop=$(linux_pid 'explorer.exe')
[ -n "$program" ] && [ -n "$desktop" ] || { echo "program or desktop process not found" >&2; exit 1; }

hz=$(getconf CLK_TCK)
p0=$(ticks "$program"); d0=$(ticks "$desktop")
sleep "$SECONDS_TO_MEASURE"
p1=$(ticks "$program"); d1=$(ticks "$desktop")

awk -v p=$((p1 - p0)) -v d=$((d1 - d0)) -v hz="$hz" -v s="$SECONDS_TO_MEASURE" -v n="$WINDOWS" -v t="$TASKBAR" 'BEGIN {
    printf "  idle over %d s with the taskbar %s and %d task windows (share of one core)\n", s, t ? "on" : "off", n
    printf "  %-40s %8.3f %%\n", "Tilescape.exe", 100 * p / hz / s
    printf "  %-40s %8.3f %%\n", "explorer.exe (Wine desktop)", 100 * d / hz / s
}'
