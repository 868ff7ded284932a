# Sourced by the fuzz scripts: starts a fresh artifact folder and, when the script exits,
# prints every crashing input in it in base64 as well, so that a failure seen only in a CI
# log can be replayed here.
#   report_artifacts_on_exit FOLDER
report_artifacts_on_exit() {
    fuzz_artifacts="$1"
    rm -rf "$fuzz_artifacts"
    mkdir -p "$fuzz_artifacts"
    trap report_fuzz_artifacts EXIT
}

report_fuzz_artifacts() {
    local status=$?
    for artifact in "$fuzz_artifacts"/*; do
        [ -f "$artifact" ] || continue
        echo "fuzz input $(basename "$artifact") in base64:" >&2
        head -c 262144 "$artifact" | base64 -w 0 >&2
        echo >&2
    done
    exit "$status"
}
