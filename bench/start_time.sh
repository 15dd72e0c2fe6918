#!/usr/bin/env bash
# Start time: the program from its start until every tile window of the bundled theme shows, against
# Wine's notepad from its start until its window shows, run alternately; prints each run, the
# medians and their ratio.
#   TILESCAPE_BUILD=... scripts/with-wine bench/start_time.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${TILESCAPE_BUILD:-$PWD/build}
RUNS=${1:-5}
TIMER="$BUILD/bench/start_timer.exe"
[ -f "$TIMER" ] || { echo "build the start_timer target first" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# A private copy of the program folder, so that the runs' saves touch nothing of the build's.
cp -r "$BUILD/dist/." "$WORK/"
PROGRAM=$(winepath -w "$WORK/Tilescape.exe")

# How many tile windows the theme shows once started (a first run, not timed).
tiles=$(wine "$TIMER" TTileHost --count 3000 --close TTILESCAPE -- "$PROGRAM" 2>/dev/null | tr -d '\r')
[ -n "$tiles" ] && [ "$tiles" -gt 0 ] || { echo "the program showed no tile" >&2; exit 1; }
wine "$TIMER" Notepad 1 -- notepad.exe >/dev/null 2>&1 || true # the first notepad warms Wine's files

program=() notepad=()
for i in $(seq 1 "$RUNS"); do
    program+=("$(wine "$TIMER" TTileHost "$tiles" --close TTILESCAPE -- "$PROGRAM" 2>/dev/null | tr -d '\r')")
    notepad+=("$(wine "$TIMER" Notepad 1 -- notepad.exe 2>/dev/null | tr -d '\r')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
pm=$(median "${program[@]}"); nm=$(median "${notepad[@]}")
echo "  Tilescape.exe until its $tiles tile windows show (ms): ${program[*]}"
echo "  notepad.exe until its window shows (ms):               ${notepad[*]}"
awk -v p="$pm" -v n="$nm" 'BEGIN { printf "  medians %.1f / %.1f ms: %.2f x (goal <= 1.5)\n", p, n, p / n }'
