# Loads a text of 300,000 short lines with "Charge un texte" and sees the program go idle once the
# sample has laid it out in the background: where the sample's scroll bar came and went during that
# layout, Qt laid the whole text out again each time, at full speed, for as long as the window was open.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

text_dir=$(mktemp -d)
seq -f 'Ligne %.0f du texte' 300000 >"$text_dir/texte-long.txt"

# cpu_ticks: the program's CPU time so far, in clock ticks.
cpu_ticks() {
    awk '{print $14 + $15}' "/proc/$program_pid/stat"
}

start_program "$1" "$2"
load_text "$text_dir/texte-long.txt"

# Idle: a tenth of a core or less over two seconds, within a minute.
ticks_per_second=$(getconf CLK_TCK)
idle=
for _ in $(seq 30); do
    before=$(cpu_ticks)
    sleep 2
    used=$(($(cpu_ticks) - before))
    if [ "$used" -le $((ticks_per_second / 5)) ]; then
        idle=yes
        break
    fi
done
[ -n "$idle" ] || fail "the program still used $used ticks of CPU in two seconds, a minute after the text was loaded"

click_control BQuitte 12 11
wait_for_exit
echo "PASSED: a text of 300,000 lines loaded, laid out in the background, and the program idle after it"
