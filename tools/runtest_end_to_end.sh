#!/usr/bin/env bash
# A blank test with the default set on the simulated machine, run headless in
# real time (~20 s), and the test folder it leaves behind.
#   runtest_end_to_end.sh <orbisk-runtest> <Hardware.ini>
set -euo pipefail
runtest=$1
hardware=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/expected_images.sh"

output=$("$runtest" --hardware "$hardware" --folder "$work" --name E2E --answer yes) || fail "exit code $?: $output"
grep -qx "End code: 0" <<<"$output" || fail "no normal end: $output"
test_dir=$work/E2E

[[ "$(cat "$test_dir/Logs/E2E_MoveTable.log")" == $'15\t5500\t5000\t10000\n79\t5000\t5000\t10000' ]] ||
    fail "move table: $(cat -A "$test_dir/Logs/E2E_MoveTable.log")"

data=$test_dir/E2EData.csv
# A blank test writes the simulated axes' columns after the default ones.
header="Repeat,Cycle,Time_S,X_Displacement_um,X_Size_um,X_NominalStrain_%,X_Force_mN"
header+=",Y_Displacement_um,Y_Size_um,Y_NominalStrain_%,Y_Force_mN"
[[ "$(head -1 "$data")" == "$header" ]] || fail "data header: $(head -1 "$data")"
[[ $(wc -l <"$data") -eq 22 ]] || fail "data rows: $(wc -l <"$data")"
expected=""
expected_positions=""
for s in $(seq 0 20); do
    phase=Stretch
    ((s >= 10)) && phase=Recover
    expected+="1,1-$phase,$s.000"$'\n'
    # X stretches 50 um a second to 10 % and back; Y holds.
    x=$((50 * (s <= 10 ? s : 20 - s)))
    expected_positions+="$x,$((5000 + x)),$((x / 50)).00,0,5000,0.00"$'\n'
done
[[ "$(tail -n +2 "$data" | cut -d, -f1-3)"$'\n' == "$expected" ]] || fail "data rows differ: $(cat "$data")"
[[ "$(tail -n +2 "$data" | cut -d, -f4-6,8-10)"$'\n' == "$expected_positions" ]] ||
    fail "positions differ: $(cat "$data")"
# Loads carry the simulator's noise: a number with one decimal in every row.
[[ -z "$(tail -n +2 "$data" | cut -d, -f7,11 | grep -Evx -- '-?[0-9]+\.[0-9],-?[0-9]+\.[0-9]')" ]] ||
    fail "forces: $(cat "$data")"

[[ "$(cat "$test_dir/Logs/E2E_PhaseTiming.csv")" == $'Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n1,Data1,1,Stretch,0,0,1\n1,Data1,1,Recover,10,10,1\n0,Unknown,0,End,20,20,1' ]] ||
    fail "phase timing: $(cat "$test_dir/Logs/E2E_PhaseTiming.csv")"

images=$(cd "$test_dir/Images" && ls)
expected_images E2E "$test_dir"
[[ "$images"$'\n' == "$expected_images" ]] || fail "images: $(tr '\n' ' ' <<<"$images")"
log=$test_dir/Logs/E2E_ImageCapture.log
[[ "$(head -1 "$log")" == $'TestTime(mS)\tImageTime\t' ]] || fail "capture log header"
[[ "$(tail -n +2 "$log" | cut -f1 | tr '\n' ' ')" == "$expected_times" ]] ||
    fail "capture log: $(cat "$log")"

# A second run into the same test is refused and changes nothing.
before=$(ls -lR "$test_dir" | md5sum)
if "$runtest" --hardware "$hardware" --folder "$work" --name E2E >/dev/null 2>&1; then
    fail "second run into the same folder was not refused"
fi
[[ "$(ls -lR "$test_dir" | md5sum)" == "$before" ]] || fail "the refused run changed the folder"
# A test folder whose "Logs" cannot be made is refused before anything runs.
mkdir "$work/Blocked" && touch "$work/Blocked/Logs"
code=0
"$runtest" --hardware "$hardware" --folder "$work" --name Blocked --overwrite >/dev/null 2>&1 || code=$?
[[ $code -eq 3 ]] || fail "a test folder whose Logs is a file was not refused (exit $code)"
# Overwriting clears the earlier test's files first: a short test over E2E
# leaves none of the long one's images, rows or moves beside its own.
cat >"$work/short.tmt" <<'TEMPLATE'
BEGIN_CONTROLS
SampleSizeX_um	5000
SampleSizeY_um	5000
BEGIN_MULTISET
Name	XMode	XFunction	XUnits	XMagnitude	XPreloadType	XPreloadMag	YMode	YFunction	YUnits	YMagnitude	YPreloadType	YPreloadMag	StretchDurationSec	RecoveryDurationSec	HoldTimeSec	RestTimeSec	NumReps	DataFreqHz	ImageFreqHz
Short	Disp	Ramp	%	10	None	0	Disp	Ramp	%	0	None	0	1	1	0	0	1	1	1
TEMPLATE
touch "$test_dir/Images/E2E.000099.000.tif"
"$runtest" --hardware "$hardware" --template "$work/short.tmt" --folder "$work" --name E2E --overwrite >/dev/null ||
    fail "the short test over E2E failed"
expected_images E2E "$test_dir" 2
[[ "$(cd "$test_dir/Images" && ls)"$'\n' == "$expected_images" ]] ||
    fail "images after overwriting: $(ls "$test_dir/Images")"
[[ $(wc -l <"$test_dir/Logs/E2E_MoveTable.log") -eq 2 ]] || fail "moves: $(cat "$test_dir/Logs/E2E_MoveTable.log")"
[[ $(wc -l <"$data") -eq 4 ]] || fail "rows after overwriting: $(cat "$data")"
echo "end-to-end run passed"
