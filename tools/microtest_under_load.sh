#!/usr/bin/env bash
# Plain runs of each simulated micro-compression rig on a busy computer: the
# runs share two cores with twice as many busy loops as cores, and each must
# end whole (end code 0, no device dropped, no sample slot lost). Run on
# purpose, not by the test suite; it takes about 5 s a run.
#   microtest_under_load.sh [--runs N] [--cores A,B] [--loops-per-core N]
#                           [--rigs "tester stage stage-piezo piezo"] [ORBISK_MICROTEST]
# Prints each run that did not end whole, and a line of figures per rig.
set -euo pipefail
export LC_ALL=C
runs=50
cores=6,7
loopsPerCore=2
rigs="tester stage stage-piezo piezo"
microtest=$(dirname "$0")/../build/default/bin/orbisk-microtest
while (($#)); do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --loops-per-core) loopsPerCore=$2; shift 2 ;;
    --rigs) rigs=$2; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 64 ;;
    *) microtest=$1; shift ;;
    esac
done
[[ -x $microtest ]] || { echo "no orbisk-microtest at $microtest" >&2; exit 64; }
coreCount=$(tr ',' '\n' <<<"$cores" | grep -c .)
loops=$((coreCount * loopsPerCore))

work=$(mktemp -d)
loadPid=
stopLoad() {
    # The busy loops are a process group of their own, ended as one.
    [[ -n $loadPid ]] && kill -KILL -- "-$loadPid" 2>/dev/null
    loadPid=
}
trap 'stopLoad; rm -rf "$work"' EXIT

source "$(dirname "$0")/microtest_template.sh"
write_template "$work/fast.tmt" 15
write_template "$work/slow.tmt" 5

# The loops end by themselves at the latest after two hours.
setsid timeout -s KILL 7200 taskset -c "$cores" bash -c \
    "for i in \$(seq $loops); do (while :; do :; done) & done; wait" &
loadPid=$!
sleep 1

echo "$runs runs a rig on cores $cores with $loops busy loops ($(nproc) processors)"
for rig in $rigs; do
    template=$work/slow.tmt
    [[ $rig == tester ]] && template=$work/fast.tmt
    whole=0 early=0 dropped=0 lostRuns=0 lostSlots=0 minRows= maxRows=0 totalMs=0 maxMs=0
    for ((i = 1; i <= runs; i++)); do
        name=L_${rig}_$i
        start=$(date +%s%N)
        code=0
        output=$(taskset -c "$cores" "$microtest" --rig "$rig" --template "$template" --folder "$work" \
            --name "$name" 2>&1) || code=$?
        ms=$((($(date +%s%N) - start) / 1000000))
        totalMs=$((totalMs + ms))
        ((ms > maxMs)) && maxMs=$ms
        data=$work/$name/${name}Data.csv
        rows=0
        [[ -f $data ]] && rows=$(tail -n +2 "$data" | grep -c . || true)
        [[ -z $minRows ]] || ((rows < minRows)) && minRows=$rows
        ((rows > maxRows)) && maxRows=$rows
        lost=$(sed -n 's/^Warning: sample slots lost: \([0-9]*\).*/\1/p' <<<"$output" | head -n 1)
        if [[ -n $lost ]]; then
            lostRuns=$((lostRuns + 1))
            lostSlots=$((lostSlots + lost))
        fi
        grep -q "^Warning: the test went on without" <<<"$output" && dropped=$((dropped + 1))
        if [[ $code -eq 0 ]] && grep -qx "End code: 0" <<<"$output" && ! grep -q "^Warning:" <<<"$output"; then
            whole=$((whole + 1))
        else
            [[ $code -ne 0 ]] && early=$((early + 1))
            echo "  $rig run $i: exit $code, $rows rows: $(grep -E '^(End code|Stop reason|Warning)' <<<"$output" | tr '\n' ' ')"
        fi
        rm -rf "${work:?}/$name"
    done
    echo "$rig: $whole of $runs whole; $early ended early; $dropped went on without an accessory;" \
        "$lostRuns lost sample slots ($lostSlots slots); rows $minRows-$maxRows;" \
        "$((totalMs / runs)) ms a run on average, $maxMs ms at most"
done
