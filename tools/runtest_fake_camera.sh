#!/usr/bin/env bash
# A blank test on the simulated machine with an industrial camera: Aravis'
# simulated GenICam camera stands in for it. Run headless in real time (~20 s);
# the test's images come from the camera and match their sample times.
#   runtest_fake_camera.sh <orbisk-runtest>
set -euo pipefail
runtest=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    tail -40 "$work/FAKE/Logs/FAKE.log" >&2 2>/dev/null || true
    exit 1
}
source "$(dirname "$0")/expected_images.sh"

hardware=$work/Hardware.ini
printf 'BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\nBEGIN_DEVICES\n1\tvtVirtual\n\n' >"$hardware"
printf 'BEGIN_CAMERAS\n1\tDMK33UXCamera\tUSB\t5\t20\tCameraIndex 255\tPixPerUmPerZoom\t0.305\tMaxfps\t15' >>"$hardware"
printf '\tResolution 2048x2048 ROI 0 0 512 384\n' >>"$hardware"

output=$(ORBISK_GENICAM_FAKE=1 "$runtest" --hardware "$hardware" --folder "$work" --name FAKE --answer yes) ||
    fail "exit code $?: $output"
grep -qx "End code: 0" <<<"$output" || fail "no normal end: $output"
test_dir=$work/FAKE

images=$(cd "$test_dir/Images" && ls)
expected_images FAKE "$test_dir"
[[ "$images"$'\n' == "$expected_images" ]] || fail "images: $(tr '\n' ' ' <<<"$images")"
# TIFF frames that name the camera in their acquisition text.
for image in "$test_dir"/Images/*.tif; do
    [[ "$(head -c 4 "$image" | od -An -c | tr -d ' ')" == 'II*\0' ]] || fail "not a TIFF file: $image"
    grep -aq "CAMERA DMK33UX" "$image" || fail "no acquisition text of the camera: $image"
done

# Each image is the frame exposed at its sample: within one frame period
# (1000 / 15 ms) of it. A machine under heavy load may leave gaps in the
# simulated camera's stream; then the frame before the gap is the right one.
log=$test_dir/Logs/FAKE_ImageCapture.log
[[ "$(head -1 "$log")" == $'TestTime(mS)\tImageTime\t' ]] || fail "capture log header"
[[ "$(tail -n +2 "$log" | cut -f1 | tr '\n' ' ')" == "$expected_times" ]] || fail "capture log: $(cat "$log")"
count=$(tail -n +2 "$log" | wc -l)
within=0
while IFS=$'\t' read -r sample image _; do
    difference=$((image - sample))
    ((difference >= -67 && difference <= 67)) && within=$((within + 1))
    ((difference >= -400 && difference <= 400)) || fail "image at $image ms for the sample at $sample ms"
done < <(tail -n +2 "$log")
((within >= count - 2)) || fail "only $within of $count images within a frame period: $(cat "$log")"
echo "fake camera run passed"
