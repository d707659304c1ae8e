#!/usr/bin/env bash
# A two-set micro-compression template (compress 20 um and hold, then
# release and rest) run headless on each simulated rig, and the test folder it leaves.
#   microtest_end_to_end.sh <orbisk-microtest>
set -euo pipefail
export LC_ALL=C
microtest=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "$0")/microtest_template.sh"
write_template "$work/fast.tmt" 15
write_template "$work/slow.tmt" 5 1

rows() { tail -n +2 "$1" | grep -c .; }

for rig in tester stage stage-piezo piezo; do
    template=$work/slow.tmt
    [[ $rig == tester ]] && template=$work/fast.tmt
    output=$("$microtest" --rig "$rig" --template "$template" --folder "$work" --name "M_$rig") ||
        fail "$rig: exit code $?: $output"
    grep -qx "End code: 0" <<<"$output" || fail "$rig: no normal end: $output"
    test_dir=$work/M_$rig
    data=$test_dir/M_${rig}Data.csv
    # Every phase of both sets has its rows, and the closing sample ends them.
    [[ "$(tail -n +2 "$data" | cut -d, -f1,2 | uniq | tr '\n' ' ')" == "Press,1-Compress Press,1-Hold Release,1-Compress Release,1-Rest Release,1-End " ]] ||
        fail "$rig: data rows: $(cat "$data")"
    [[ "$(cut -d, -f1-4 "$test_dir/Logs/M_${rig}_PhaseTiming.csv" | tr '\n' ' ')" == "Set,SetName,Cycle,Phase 1,Press,1,Compress 1,Press,1,Hold 2,Release,1,Compress 2,Release,1,Rest 2,Release,1,End " ]] ||
        fail "$rig: phase timing: $(cat "$test_dir/Logs/M_${rig}_PhaseTiming.csv")"
    # The current size is the specimen's 500 um less the tip's displacement, on every row.
    awk -F, 'NR == 1 { for (i = 1; i <= NF; ++i) column[$i] = i; next }
             { tip = $(column["Tip Displacement(um)"] + column["ZTip Displacement(um)"])
               size = $column["Current Size (um)"]
               if (size == "" || (500 - tip - size)^2 > 1e-4) exit 1 }' "$data" ||
        fail "$rig: current sizes: $(cat "$data")"
    points=$test_dir/Logs/M_${rig}_TrackingPoint.csv
    (($(rows "$points") >= 8)) || fail "$rig: tracking points: $(cat "$points")"
    # One image a tracked sample, named by its time.
    [[ "$(ls "$test_dir/Images" | tr '\n' ' ')" == "$(tail -n +2 "$points" | cut -d, -f1 | xargs printf "M_$rig.%08d.tif\n" | sort -u | tr '\n' ' ')" ]] ||
        fail "$rig: images: $(ls "$test_dir/Images")"
    if [[ $rig != tester ]]; then
        ratios=$test_dir/Logs/M_${rig}_TissueDeformationRatio.csv
        (($(rows "$ratios") >= 1)) || fail "$rig: deformation ratios: $(cat "$ratios")"
    fi
done

# A rig the program does not know is refused before anything is made.
code=0
"$microtest" --rig none --template "$work/slow.tmt" --folder "$work" --name None >/dev/null 2>&1 || code=$?
[[ $code -eq 64 && ! -e $work/None ]] || fail "an unknown rig was not refused (exit $code)"
echo "micro-compression end-to-end runs passed"
