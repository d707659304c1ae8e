# The images a test at one image a second leaves, sourced by the end-to-end
# scripts: expected_images <test name> <test folder> [<seconds>, 20 unless
# given] sets `expected_images` (file names, one a line) and `expected_times`
# (their times in ms, space-separated), and fails when more than two were
# missed.
#
# A machine under heavy load may starve the simulated camera's thread so that
# no frame comes near an image's time: such an image is missed, and the test's
# log says so. None may go missing unsaid. The image at the end of the last
# phase is taken when the controller has sent a sample past it before
# the run saw its program end.
expected_images() {
    local name=$1 test_dir=$2 seconds=${3:-20} missed=0 i ms file
    expected_images=""
    expected_times=""
    for i in $(seq 0 "$seconds"); do
        ms=$((i * 1000))
        file=$(printf '%s.%06d.000.tif' "$name" "$i")
        if ((i == seconds)) && [[ ! -e "$test_dir/Images/$file" ]]; then
            continue
        fi
        if grep -q "^Image at $ms ms missed" "$test_dir/Logs/$name.log"; then
            missed=$((missed + 1))
            continue
        fi
        expected_images+=$file$'\n'
        expected_times+="$ms "
    done
    ((missed <= 2)) || fail "$missed images missed: $(cat "$test_dir/Logs/$name.log")"
}
