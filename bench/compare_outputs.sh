#!/usr/bin/env bash
# Byte-for-byte comparison of quorvane-cli outputs between two builds.
#
#   bench/compare_outputs.sh run OUTDIR [SAMPLES_DIR] [CLI]
#       Traces every picture, PDF and DXF of SAMPLES_DIR with a set of settings
#       into OUTDIR/<setting>/<name>.<format> (dxf, svg, plt, json), together
#       with each run's standard error and exit status.
#   bench/compare_outputs.sh diff DIR_A DIR_B
#       Compares two such directories file by file; exit status 1 on any
#       difference.
#   bench/compare_outputs.sh check MANIFEST [SAMPLES_DIR] [CLI]
#       Runs the set into a temporary directory and compares the SHA-256 of
#       every file with MANIFEST (the test that guards the default outputs).
#   bench/compare_outputs.sh manifest OUTDIR
#       Prints the manifest of a run directory (to record a new reference
#       after an intended change of output).
#
# SAMPLES_DIR defaults to tests/data/samples when it exists, else
# ../shared/samples; CLI defaults to build/bin/quorvane-cli.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"

default_samples() {
    if [[ -d "$here/tests/data/samples" ]]; then
        echo "$here/tests/data/samples"
    else
        echo "$here/../shared/samples"
    fi
}

# name|arguments
settings=(
    "defaults|"
    "adaptive|--adaptive"
    "canny|--canny"
    "no_potrace|--no-potrace"
    "otsu_smooth40|--thresh 0 --smooth 40"
    "bw1|--bw-method 1 --bw-thresh 100"
    "bw2|--bw-method 2"
    "bw3|--bw-method 3 --invert"
    "bw4|--bw-method 4 --min-area 30 --epsilon 20"
    "width|--width-mm 123.45 --blur 3 --brightness -20 --contrast 30"
)
formats=(dxf svg plt json)

run_all() {
    local out="$1" samples="${2:-$(default_samples)}" cli="${3:-$here/build/bin/quorvane-cli}"
    [[ -x "$cli" ]] || { echo "no quorvane-cli at $cli" >&2; exit 2; }
    [[ -d "$samples" ]] || { echo "no sample directory $samples" >&2; exit 2; }
    mkdir -p "$out"
    shopt -s nullglob nocaseglob
    local inputs=()
    for f in "$samples"/*.{png,jpg,jpeg,bmp,gif,tif,tiff,webp,avif,pdf,dxf}; do inputs+=("$f"); done
    shopt -u nocaseglob
    [[ ${#inputs[@]} -gt 0 ]] || { echo "no samples in $samples" >&2; exit 2; }
    local entry name args fmt dir rc
    for entry in "${settings[@]}"; do
        name="${entry%%|*}"
        args="${entry#*|}"
        for fmt in "${formats[@]}"; do
            dir="$out/$name/$fmt"
            mkdir -p "$dir"
            rc=0
            # shellcheck disable=SC2086
            "$cli" trace "${inputs[@]}" -o "$dir" --format "$fmt" --jobs 2 -q $args \
                2>"$dir/stderr.raw" || rc=$?
            # Batches run in parallel: failure lines come in any order.
            # Sample paths are written relative, so runs from any clone compare equal.
            sed "s|$samples/||g" "$dir/stderr.raw" | LC_ALL=C sort >"$dir/stderr.txt"
            rm -f "$dir/stderr.raw"
            echo "$rc" >"$dir/exit_status.txt"
        done
    done
    # The help text and the usage messages.
    "$cli" --help >"$out/help.txt" 2>&1 || true
    local usage=(
        "trace a.png -o a.dxf --blur 16" "trace a.png -o a.dxf --thresh -1"
        "trace a.png -o a.dxf --width-mm 0.05" "trace a.png -o a.dxf --width-mm abc"
        "trace a.png -o a.dxf --bw-method 5" "trace a.png -o a.dxf --jobs 0"
        "trace a.png -o a.dxf --format bmp" "trace a.png -o a.dxf --crop 1,2,3"
        "trace a.png -o a.dxf --bogus" "trace a.png -o a.dxf --blur" "trace a.png"
        "trace a.png -o a.txt" "mask a.png b.png -o m.png" "frobnicate" ""
    )
    local u i=0
    for u in "${usage[@]}"; do
        i=$((i + 1))
        # shellcheck disable=SC2086
        { "$cli" $u; echo "exit $?"; } >"$out/usage_$i.txt" 2>&1 || true
    done
    echo "$(find "$out" -type f | wc -l) files in $out"
}

diff_dirs() {
    local a="$1" b="$2" bad=0 n=0 rel
    while IFS= read -r -d '' f; do
        rel="${f#"$a"/}"
        n=$((n + 1))
        if [[ ! -f "$b/$rel" ]]; then
            echo "only in $a: $rel"
            bad=1
        elif ! cmp -s "$f" "$b/$rel"; then
            echo "differs: $rel"
            bad=1
        fi
    done < <(find "$a" -type f -print0 | sort -z)
    while IFS= read -r -d '' f; do
        rel="${f#"$b"/}"
        [[ -f "$a/$rel" ]] || { echo "only in $b: $rel"; bad=1; }
    done < <(find "$b" -type f -print0 | sort -z)
    if [[ $bad -eq 0 ]]; then echo "identical: $n files"; fi
    return $bad
}

manifest_of() {
    (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

check_manifest() {
    local manifest="$1"
    shift
    [[ -f "$manifest" ]] || { echo "no manifest $manifest" >&2; exit 2; }
    check_tmp="$(mktemp -d)"
    trap 'rm -rf "$check_tmp"' EXIT
    run_all "$check_tmp/out" "$@" >/dev/null
    if diff -u "$manifest" <(manifest_of "$check_tmp/out"); then
        echo "identical: $(wc -l <"$manifest") files"
    else
        echo "outputs differ from $manifest (lines - expected, + now)" >&2
        return 1
    fi
}

case "${1:-}" in
    run) shift; run_all "$@" ;;
    diff) shift; diff_dirs "$@" ;;
    check) shift; check_manifest "$@" ;;
    manifest) shift; manifest_of "$@" ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
esac
