#!/usr/bin/env bash
# Strain from image tracking on the simulated machine, headless in real time
# (~10 s): markers placed from a rectangle of the simulated camera's frame
# follow a 10 % ramp of X.
#   runtest_markers.sh <orbisk-runtest> <Hardware.ini>
set -euo pipefail
runtest=$1
hardware=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$work/strain.tmt" <<'TEMPLATE'
BEGIN_CONTROLS
SampleSizeX_um	5000
SampleSizeY_um	5000
OutputColumns	Time_S	0XNominalStrain_%	0XMeasuredStrain_%	1YNominalStrain_%	1YMeasuredStrain_%
BEGIN_MULTISET
Name	XMode	XFunction	XUnits	XMagnitude	XPreloadType	XPreloadMag	YMode	YFunction	YUnits	YMagnitude	YPreloadType	YPreloadMag	StretchDurationSec	RecoveryDurationSec	HoldTimeSec	RestTimeSec	NumReps	DataFreqHz	ImageFreqHz
Ramp	Disp	Ramp	%	10	None	0	Disp	Ramp	%	0	None	0	5	5	0	0	1	1	1
TEMPLATE

# A rectangle the markers cannot be placed from is refused.
code=0
"$runtest" --hardware "$hardware" --template "$work/strain.tmt" --folder "$work" --name Bad \
    --markers 840,330,440,630 >/dev/null 2>&1 || code=$?
[[ $code -eq 64 ]] || fail "an empty marker rectangle was not refused (exit $code)"

output=$("$runtest" --hardware "$hardware" --template "$work/strain.tmt" --folder "$work" --name M1 \
    --markers 440,330,840,630) || fail "exit code $?: $output"
grep -qx "End code: 0" <<<"$output" || fail "no normal end: $output"
test_dir=$work/M1

points=$test_dir/Logs/M1_TrackingPoints.csv
header="Time (mS)"
for set in 0 1; do
    for pair in 0 1 2; do
        p=${set}_$pair
        header+=",${p}_LowX,${p}_LowY,${p}_LowV,${p}_HighX,${p}_HighY,${p}_HighVal"
    done
done
[[ "$(head -1 "$points")" == "$header" ]] || fail "tracking points header: $(head -1 "$points")"
# One row per image request, at the image's time; an image whose tick found
# the previous tracking step still running has none, and is counted in the
# log. The markers are tracked in the live frame, so a request whose image a
# loaded machine missed (said in the log) may still have its row.
rows=$(tail -n +2 "$points" | cut -d, -f1)
images=$(tail -n +2 "$test_dir/Logs/M1_ImageCapture.log" | cut -f1)
missed_images=$(sed -n 's/^Image at \([0-9]*\) ms missed: .*/\1/p' <<<"$output")
requests=$(printf '%s\n%s\n' "$images" "$missed_images" | sed '/^$/d')
[[ -z "$(comm -23 <(sort <<<"$rows") <(sort -u <<<"$requests"))" ]] ||
    fail "tracking points rows at no image request's time: $(tr '\n' ' ' <<<"$rows")"
missing=$(comm -13 <(sort <<<"$rows") <(sort <<<"$images") | wc -l)
skipped=$(sed -n 's/^Strain control steps skipped while one was running: \([0-9]*\)$/\1/p' <<<"$output")
[[ -n "$skipped" ]] || fail "no count of skipped steps: $output"
((missing <= skipped)) || fail "$missing images without a tracking points row, $skipped steps skipped: $(tr '\n' ' ' <<<"$rows")"
[[ $(tail -n +2 "$points" | wc -l) -ge 5 ]] || fail "too few tracking points rows: $(wc -l <"$points")"

# The measured strain follows the nominal one within 0.5 % strain on both axes.
data=$test_dir/M1Data.csv
[[ "$(head -1 "$data")" == "Time_S,X_NominalStrain_%,X_MeasuredStrain_%,Y_NominalStrain_%,Y_MeasuredStrain_%" ]] ||
    fail "data header: $(head -1 "$data")"
awk -F, 'NR > 1 {
        for (c = 2; c <= 4; c += 2) {
            d = $c - $(c + 1); if (d < 0) d = -d
            if (d > 0.5) { print "row " NR ": " $0; bad = 1 }
        }
        if ($3 > top) top = $3
    }
    END { if (top < 9.5) { print "largest measured strain " top; bad = 1 }; exit bad }' "$data" ||
    fail "measured strain does not follow the ramp: $(cat "$data")"
echo PASS
