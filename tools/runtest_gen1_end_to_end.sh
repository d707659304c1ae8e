#!/usr/bin/env bash
# The blank test with the default set on the emulated first-generation
# controller (its time four times as fast: about 5 s), and a run whose link
# drops half way.
#   runtest_gen1_end_to_end.sh <orbisk-runtest> <gen1_emulator>
set -euo pipefail
runtest=$1
emulator=$2
work=$(mktemp -d)
emulator_pid=
cleanup() {
    [[ -n "$emulator_pid" ]] && kill "$emulator_pid" 2>/dev/null && wait "$emulator_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A new emulator each time: a calibrated machine standing at 5 mm.
start_emulator() {
    rm -f "$work/gen1"
    "$emulator" --link "$work/gen1" --time-scale 4 >"$work/emulator.out" &
    emulator_pid=$!
    for _ in $(seq 1 200); do [[ -e "$work/gen1" ]] && return; sleep 0.05; done
    fail "the emulator did not start"
}
export ORBISK_SERIAL_PORTS="$work/gen1|FTDIBUS\\VID_0403+PID_6001"

cat >"$work/Hardware.ini" <<'HARDWARE'
BEGIN_FILE
	Version 1.0
	Collection VeltraneBiaxial

BEGIN_DEVICES
1	Pryllox5000	AutoDetectCOM	LoadcellX	1000	30	LoadcellY	1000	30	Temperature	37
	PreloadEx 2 100 100 3 5 8 100
HARDWARE

start_emulator
output=$("$runtest" --hardware "$work/Hardware.ini" --folder "$work" --name G1 --answer no) ||
    fail "exit code $?: $output"
grep -qx "End code: 0" <<<"$output" || fail "no normal end: $output"
test_dir=$work/G1
[[ "$(cat "$test_dir/Logs/G1_MoveTable.log")" == $'15\t5500\t5000\t10000\n79\t5000\t5000\t10000' ]] ||
    fail "move table: $(cat -A "$test_dir/Logs/G1_MoveTable.log")"

data=$test_dir/G1Data.csv
# The machine's columns, with the stiffness compensation of its load train.
header="Repeat,Cycle,Time_S,X_Displacement_um,X_Size_um,X_Compensation_um,X_NominalStrain_%,X_Force_mN"
header+=",Y_Displacement_um,Y_Size_um,Y_Compensation_um,Y_NominalStrain_%,Y_Force_mN"
[[ "$(head -1 "$data")" == "$header" ]] || fail "data header: $(head -1 "$data")"
[[ $(wc -l <"$data") -eq 22 ]] || fail "data rows: $(cat "$data")"
# X stretches 50 um a second to 10 % of 5000 um and back; Y holds. The
# emulator's spring pulls about 0.6 mN per um of stretch.
s=0
while IFS=, read -r repeat cycle time dx sx cx strain fx dy sy cy strainy fy; do
    phase=Stretch
    ((s >= 10)) && phase=Recover
    [[ "$repeat,$cycle,$time" == "1,1-$phase,$s.000" ]] || fail "row $s: $repeat,$cycle,$time"
    want=$((50 * (s <= 10 ? s : 20 - s)))
    ((dx >= want - 2 && dx <= want + 2)) || fail "row $s: X displacement $dx, want $want"
    ((dy >= -2 && dy <= 2)) || fail "row $s: Y displacement $dy"
    load=${fx%.*}
    ((load >= want * 6 / 10 - 10 && load <= want * 6 / 10 + 10)) || fail "row $s: X force $fx for $dx um"
    s=$((s + 1))
done < <(tail -n +2 "$data")

[[ "$(cat "$test_dir/Logs/G1_PhaseTiming.csv")" == $'Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n1,Data1,1,Stretch,0,0,1\n1,Data1,1,Recover,10,10,1\n0,Unknown,0,End,20,20,1' ]] ||
    fail "phase timing: $(cat "$test_dir/Logs/G1_PhaseTiming.csv")"
kill "$emulator_pid"; wait "$emulator_pid" 2>/dev/null || true; emulator_pid=

# The link drops half way through a long stretch, once rows are written: the
# run stops with its reason, keeps its rows and ends non-zero.
cat >"$work/long.tmt" <<'TEMPLATE'
BEGIN_CONTROLS
SampleSizeX_um	5000
SampleSizeY_um	5000
BEGIN_MULTISET
Name	XMode	XFunction	XUnits	XMagnitude	XPreloadType	XPreloadMag	YMode	YFunction	YUnits	YMagnitude	YPreloadType	YPreloadMag	StretchDurationSec	RecoveryDurationSec	HoldTimeSec	RestTimeSec	NumReps	DataFreqHz	ImageFreqHz
Long	Disp	Ramp	%	10	None	0	Disp	Ramp	%	0	None	0	200	10	0	0	1	1	0
TEMPLATE
start_emulator
(
    for _ in $(seq 1 600); do
        [[ -f "$work/Drop/DropData.csv" ]] && (($(wc -l <"$work/Drop/DropData.csv") >= 4)) && break
        sleep 0.05
    done
    kill -9 "$emulator_pid"
) 2>/dev/null &
killer=$!
code=0
output=$("$runtest" --hardware "$work/Hardware.ini" --template "$work/long.tmt" --folder "$work" --name Drop \
    --answer no) || code=$?
wait "$killer" || true
emulator_pid=
[[ $code -eq 1 ]] || fail "a dropped link ended with $code: $output"
grep -qx "End code: 6" <<<"$output" || fail "no link error: $output"
grep -q "^Stop reason: ERROR - Serial Communication: vtGen1 on .*: the link was lost$" <<<"$output" ||
    fail "no reason for the drop: $output"
rows=$(($(wc -l <"$work/Drop/DropData.csv") - 1))
((rows >= 3 && rows < 200)) || fail "rows kept after the drop: $rows"
echo "first-generation end-to-end run passed"
