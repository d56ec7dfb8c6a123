#!/usr/bin/env bash
# Times the editor's work on large generated levels with the optimised build and prints one table:
# each figure beside a yardstick measured in the same run (a plain C scan of the same text file,
# `cat` of the same archive), so that a change is judged by ratios rather than by this machine's
# absolute speed.
#
#   bench/run.sh              the table (about half an hour, most of it the survey of the edits
#                             with the portal walk at 20,000 and 80,000 sectors)
#   QZ_BENCH_SURVEY=0 bench/run.sh  without that survey (about three minutes)
#   QZ_BENCH_FULL=1 bench/run.sh   also the portal visibility pass at 20,000 and 80,000 sectors,
#                                  and the open to the portal walk's sets at 80,000
#   QZ_BENCH_DIR=DIR bench/run.sh  keeps the generated levels in DIR (reused by the next run)
#   QZ_BENCH_RUNS=N bench/run.sh   runs each measurement N times (default 5) and prints the
#                                  medians; a figure and its yardstick run in turn
#   QZ_BENCH_SURVEY=1 bench/run.sh also every editing operation at four places of both grids
#                                  (bench/edit-survey.sh; an hour or more)
#   QZ_BENCH_BIN=DIR bench/run.sh  times the programs in DIR (qzbench, qzscan, qzopen, qzgame)
#                                  instead of building them: another build, for a comparison
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# The programs print numbers in the user's locale; the figures are read in the C locale.
export LC_ALL=C

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
if [ -n "${QZ_BENCH_BIN:-}" ]; then
    bin=$QZ_BENCH_BIN
else
    cmake --preset release >/dev/null
    cmake --build --preset release --parallel "${QZ_BENCH_JOBS:-$(nproc)}" --target qzbench qzscan qzopen qzgame >/dev/null
    bin=build/release/bench
fi

dir=${QZ_BENCH_DIR:-$(mktemp -d)}
mkdir -p "$dir"
[ -n "${QZ_BENCH_DIR:-}" ] || trap 'rm -rf "$dir"' EXIT

# The value of key=VALUE in a line of output.
value() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" | head -n 1; }
now_ms() { date +%s%N | awk '{ printf "%.1f", $1 / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# The median of the numbers on standard input, one per line.
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print a[(NR + 1) / 2]; else printf "%.1f", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
runs=${QZ_BENCH_RUNS:-5}
mbps() { awk -v bytes="$1" -v ms="$2" 'BEGIN { if (ms > 0) printf "%.0f", bytes / 1e6 / (ms / 1000); else print "-" }'; }

[ -f "$dir/boxes20k.qzl" ] || "$bin/qzbench" generate-boxes 20000 "$dir/boxes20k.qzl" >/dev/null
[ -f "$dir/grid20k.qze" ] || "$bin/qzbench" generate 20000 "$dir/grid20k.qze" >/dev/null
[ -f "$dir/grid5k.qze" ] || "$bin/qzbench" generate 5000 "$dir/grid5k.qze" >/dev/null
[ -f "$dir/grid80k.qze" ] || "$bin/qzbench" generate 80000 "$dir/grid80k.qze" >/dev/null
qzl_bytes=$(stat -L -c %s "$dir/boxes20k.qzl")
qze_bytes=$(stat -L -c %s "$dir/grid20k.qze")

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }

# Text level read against the plain scan (each warmed once, so both read from the page cache,
# then run in turn).
"$bin/qzscan" "$dir/boxes20k.qzl" >/dev/null
"$bin/qzbench" read "$dir/boxes20k.qzl" >/dev/null
scans=(); reads=()
for ((i = 0; i < runs; ++i)); do
    scans+=("$("$bin/qzscan" "$dir/boxes20k.qzl" | value scan_ms)")
    reads+=("$("$bin/qzbench" read "$dir/boxes20k.qzl" | value load_ms)")
done
scan_ms=$(printf '%s\n' "${scans[@]}" | median)
qzl_ms=$(printf '%s\n' "${reads[@]}" | median)
row "\`.qzl\` read, 20,000 box sectors, $((qzl_bytes / 1000000)) MB" "${qzl_ms} ms" \
    "plain C scan ${scan_ms} ms" "$(ratio "$qzl_ms" "$scan_ms")x the scan" "<= 1.5x the scan"

# Archive load and store against cat and dd. The store ends with an fsync, as every save does:
# its yardstick writes the same bytes from memory with write(2) and syncs them as well (dd; cp
# would copy inside the kernel). Its buffer of 1 MiB is reused block after block: a buffer the size
# of the file would time the fresh pages it takes as much as the write.
# archive_rows FILE: the medians cat_ms, load_ms, store_ms and copy_ms of FILE's runs, in turn, and
# the peak resident memory of a load and store, resident_mb (the mapped file included).
archive_rows() {
    local file=$1 cats=() loads=() stores=() copies=() residents=() t0 t1 out
    cat "$file" >/dev/null
    for ((i = 0; i < runs; ++i)); do
        t0=$(now_ms); cat "$file" >/dev/null; t1=$(now_ms)
        cats+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')")
        out=$("$bin/qzbench" roundtrip "$file" "$dir/out.qze")
        loads+=("$(echo "$out" | value load_ms)")
        stores+=("$(echo "$out" | value store_ms)")
        residents+=("$(echo "$out" | value resident_mb)")
        t0=$(now_ms); dd if="$file" of="$dir/copy.qze" bs=1M conv=fsync status=none; t1=$(now_ms)
        copies+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')")
    done
    cat_ms=$(printf '%s\n' "${cats[@]}" | median)
    load_ms=$(printf '%s\n' "${loads[@]}" | median)
    store_ms=$(printf '%s\n' "${stores[@]}" | median)
    copy_ms=$(printf '%s\n' "${copies[@]}" | median)
    resident_mb=$(printf '%s\n' "${residents[@]}" | median)
    rm -f "$dir/out.qze" "$dir/copy.qze"
}
archive_rows "$dir/grid20k.qze"
row "\`.qze\` load, $((qze_bytes / 1000000)) MB" \
    "${load_ms} ms = $(mbps "$qze_bytes" "$load_ms") MB/s, ${resident_mb} MB resident" \
    "cat ${cat_ms} ms = $(mbps "$qze_bytes" "$cat_ms") MB/s" "$(ratio "$load_ms" "$cat_ms")x cat" ">= 1000 MB/s"
row "\`.qze\` store, $((qze_bytes / 1000000)) MB" "${store_ms} ms = $(mbps "$qze_bytes" "$store_ms") MB/s" \
    "dd with fsync ${copy_ms} ms = $(mbps "$qze_bytes" "$copy_ms") MB/s" "$(ratio "$store_ms" "$copy_ms")x dd" "<= 2x dd"
# Undo: a snapshot and a restore of the whole level, and what 20 of them hold.
snaps=(); restores=()
for ((i = 0; i < runs; ++i)); do
    out=$("$bin/qzbench" undo 20 "$dir/grid20k.qze")
    snaps+=("$(echo "$out" | value snapshot_ms)")
    restores+=("$(echo "$out" | value restore_ms)")
done
snap_ms=$(printf '%s\n' "${snaps[@]}" | median)
restore_ms=$(printf '%s\n' "${restores[@]}" | median)
snap_bytes=$(echo "$out" | value snapshot_bytes)
held_bytes=$(echo "$out" | value held_bytes)
row "undo snapshot / restore, 20,000 sectors, 20 single-sector edits" "${snap_ms} ms / ${restore_ms} ms" \
    "$((snap_bytes / 1000000)) MB per snapshot, $((${held_bytes:-$((snap_bytes * 20))} / 1000000)) MB held for 20" \
    "load ${load_ms} ms" "< 20 ms per edit"

# Visibility passes.
# The median of runs of a qzbench command's key.
median_of() {
    local key=$1; shift
    for ((i = 0; i < runs; ++i)); do "$bin/qzbench" "$@" | value "$key"; done | median
}
vis_ms=$(median_of process_ms visibility "$dir/grid5k.qze" 2)
row "visibility, \"RenderMethod\" 2, 5,000 sectors" "${vis_ms} ms" "-" "-" "20x faster; stretch 1.09 s"
if [ -n "${QZ_BENCH_FULL:-}" ]; then
    vis20_ms=$("$bin/qzbench" visibility "$dir/grid20k.qze" 2 | value process_ms)
    row "visibility, \"RenderMethod\" 2, 20,000 sectors" "${vis20_ms} ms" "-" "-" "20x faster"
    vis80_ms=$("$bin/qzbench" visibility "$dir/grid80k.qze" 2 | value process_ms)
    row "visibility, \"RenderMethod\" 2, 80,000 sectors" "${vis80_ms} ms" "-" "-" "-"
fi
walk_ms=$(median_of process_ms visibility "$dir/grid5k.qze" 0 100)
row "visibility, neighbour walk, \"Removal Level\" 100, 5,000 sectors" "${walk_ms} ms" "-" "-" "10x faster"

# Edits on the 20,000-sector grid as the editor runs them (the undo step, the operation, the rebuild
# of what changed and the update of the visible sets), with the neighbour walk and with the portal
# walk. The grid has 142 columns: sector 10011 lies in its middle (surfaces 60066 to 60071: floor,
# ceiling, then the walls, all four joined to neighbours); sector 71 on its edge, whose wall
# z = 0 (surface 430) is solid.
edits=(
    "delete a wall|delete-selected-surface sector=10011 surface=60068 answer=yes"
    "split a sector|split-sector sector=10011 node=143,0,140 node=143,1.5,140 node=143,0,142"
    "extrude a surface|extrude-surface sector=10011 surface=60066 depth=1"
    "create a door|create-door sector=71 surface=430 node=143,0,0 node=143,1.5,0 width=0.8 height=1.0"
)
for method in 0 2; do
    if [ "$method" = 0 ]; then label="neighbour walk"; goal="<= 20 ms"; else label="\"RenderMethod\" 2"; goal="<= 400 ms"; fi
    for edit in "${edits[@]}"; do
        # shellcheck disable=SC2086 # the operation's words are split on purpose
        edit_ms=$(median_of operation_ms apply "$dir/grid20k.qze" "$dir/edit.qze" ${edit#*|} render-method="$method")
        row "${edit%%|*}, $label, 20,000 sectors" "${edit_ms} ms" "-" "-" "$goal"
    done
done
rm -f "$dir/edit.qze"

# Deleting, merging and carving with the neighbour walk wherever the sector lies: sector 1, the
# middle and the last sector of the 20,000 and the 80,000-sector grids, each figure of the large
# grid beside the same edit's on the small one (the edits grow with the level, no faster). The
# grid of n sectors has ceil(sqrt(n)) columns of boxes 2 wide and deep: sector s spans x from
# 2 (s % columns) and z from 2 (s / columns); a carve cuts a prism through it from its wall x low.
grid_edit() {
    local edit=$1 n=$2 s=$3
    awk -v edit="$edit" -v n="$n" -v s="$s" 'BEGIN {
        c = int(sqrt(n)); if (c * c < n) ++c
        x = 2 * (s % c); z = 2 * int(s / c); other = (s + 1 < n) ? s + 1 : s - 1
        if (edit == "delete") printf "delete sector=%d answer=yes", s
        else if (edit == "merge") printf "merge-sectors sector=%d with=%d", s, other
        else printf "carve sector=%d sector-mode=yes node=%g,0.5,%g node=%g,0.5,%g node=%g,1,%g node=%g,1,%g",
            s, x, z + 0.5, x, z + 1.5, x, z + 1.5, x, z + 0.5
    }'
}
middle_of() { awk -v n="$1" 'BEGIN { c = int(sqrt(n)); if (c * c < n) ++c; r = int((n + c - 1) / c); print int(r / 2) * c + int(c / 2) }'; }
for edit in delete merge carve; do
    for place in first middle last; do
        declare -A edit_ms=()
        for n in 20000 80000; do
            case $place in first) s=1 ;; middle) s=$(middle_of "$n") ;; last) s=$((n - 1)) ;; esac
            # shellcheck disable=SC2046 # the operation's words are split on purpose
            edit_ms[$n]=$(median_of operation_ms apply "$dir/grid$((n / 1000))k.qze" "$dir/edit.qze" \
                $(grid_edit "$edit" "$n" "$s") render-method=0)
            label="$edit, sector $s ($place), neighbour walk, $((n / 1000)),000 sectors"
            if [ "$n" = 20000 ]; then
                row "$label" "${edit_ms[$n]} ms" "-" "-" "<= 20 ms"
            else
                row "$label" "${edit_ms[$n]} ms" "20,000 sectors ${edit_ms[20000]} ms" \
                    "$(ratio "${edit_ms[$n]}" "${edit_ms[20000]}")x" "<= 5x the 20,000 figure"
            fi
        done
    done
done
rm -f "$dir/edit.qze"
# Every operation of the apply table, at the first, an edge, the middle and the last sector of
# both grids: bench/edit-survey.sh prints its own table (an hour or more).
if [ "${QZ_BENCH_SURVEY:-}" = 1 ]; then
    QZBENCH=$bin/qzbench QZ_BENCH_DIR=$dir bench/edit-survey.sh 20000 80000 >"$dir/survey.txt"
fi

# Rebuild.
rebuild_ms=$(median_of rebuild_ms rebuild "$dir/grid20k.qze")
row "\`RebuildAll\`, 20,000 sectors" "${rebuild_ms} ms" "load ${load_ms} ms" \
    "$(ratio "$rebuild_ms" "$load_ms")x the load" "< 100 ms"

# The editor on a display: open to first frame, and frames of the editor's own path.
run_display() {
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 "$@"
    else
        "$@"
    fi
}
out=$(run_display "$bin/qzopen" "$dir/grid20k.qze" 5 2>/dev/null || true)
open_ms=$(echo "$out" | value open_to_first_frame_ms)
row "open to first frame in the editor, 20,000 sectors" "${open_ms:--} ms" "load ${load_ms} ms" \
    "$(ratio "${open_ms:-0}" "$load_ms")x the load" "< 1 s"
# With the portal walk the first frame is drawn with the neighbour walk's sets while the portal
# walk's full pass runs in the background (qzopen N 0: the program ends while it runs); beside it,
# when the view has the portal walk's sets (from the start of the open), against that full pass on
# its own (qzbench visibility): at 20,000 sectors, and with QZ_BENCH_FULL at 80,000 too.
for size in 20k 80k; do
    label=$([ "$size" = 20k ] && echo "20,000" || echo "80,000")
    opens=()
    for ((i = 0; i < runs; ++i)); do
        out=$(run_display "$bin/qzopen" --render-method=2 "$dir/grid$size.qze" 0 2>/dev/null || true)
        opens+=("$(echo "$out" | value open_to_first_frame_ms)")
    done
    open2_ms=$(printf '%s\n' "${opens[@]}" | median)
    row "open to first frame in the editor, \"RenderMethod\" 2, $label sectors" "${open2_ms:--} ms" \
        "load ${load_ms} ms (20,000)" "$(ratio "${open2_ms:-0}" "$load_ms")x the load" "< 1 s"
    if [ "$size" = 20k ] || [ -n "${QZ_BENCH_FULL:-}" ]; then
        portals=()
        for ((i = 0; i < runs; ++i)); do
            out=$(run_display "$bin/qzopen" --render-method=2 "$dir/grid$size.qze" 1 2>/dev/null || true)
            portals+=("$(echo "$out" | value portal_sets_ms)")
        done
        portal_ms=$(printf '%s\n' "${portals[@]}" | median)
        pass_ms=$("$bin/qzbench" visibility "$dir/grid$size.qze" 2 | value process_ms)
        row "open to the portal walk's sets (in the background), $label sectors" "${portal_ms:--} ms" \
            "the full pass alone ${pass_ms} ms" "$(ratio "${portal_ms:-0}" "$pass_ms")x the pass" "-"
    fi
done
out=$(run_display "$bin/qzbench" frame "$dir/grid20k.qze" 1280 720 30 2>/dev/null || true)
frame_ms=$(echo "$out" | value median_frame_ms)
renderer=$(echo "$out" | sed -n 's/.*renderer="\([^"]*\)".*/\1/p' | head -n 1)
row "a frame, \"Horizon Distance\" 200, 20,000 sectors, 1280x720 (${renderer:-no OpenGL})" \
    "${frame_ms:--} ms median" "-" "-" "< 8 ms median"
# The same frame with the camera outside the level, looking at it from above a corner: no closed
# room holds the camera, so every sector in reach and in view is handed to the device (median of
# the runs; beside it the engine's own part of a frame, its draws dropped).
frames=(); engines=()
for ((i = 0; i < runs; ++i)); do
    out=$(run_display "$bin/qzbench" frame --camera=outside "$dir/grid20k.qze" 1280 720 30 2>/dev/null || true)
    frames+=("$(echo "$out" | value median_frame_ms)")
    engines+=("$(echo "$out" | value median_engine_ms)")
done
frame_ms=$(printf '%s\n' "${frames[@]}" | median)
engine_ms=$(printf '%s\n' "${engines[@]}" | median)
row "a frame as above, the camera outside the level (${renderer:-no OpenGL})" \
    "${frame_ms:--} ms median" "the engine's part ${engine_ms:--} ms" "-" "< 8 ms median"

# Every edit that adds, removes or reshapes sectors, with the portal walk, at several places of the
# grid (bench/portal-edit-survey.sh: the first and last sectors, two corners, two edges, the middle), at
# 20,000 and at 80,000 sectors: an edit must be as quick wherever it is, and stay so as the level
# grows. Medians of the runs, each run on the level as the file has it.
if [ "${QZ_BENCH_SURVEY:-1}" != 0 ]; then
    survey20=$(bench/portal-edit-survey.sh "$bin/qzbench" "$dir/grid20k.qze" "$runs")
    survey80=$(bench/portal-edit-survey.sh "$bin/qzbench" "$dir/grid80k.qze" "$runs")
    while read -r op place sector ms rest; do
        [ "$ms" = none ] && continue
        ms80=$(echo "$survey80" | awk -v o="$op" -v p="$place" '$1 == o && $2 == p { print $4 }')
        if [ "$ms" = refused: ]; then ms="refused ${rest}"; fi
        row "$op at the $place (sector $sector), \"RenderMethod\" 2, 20,000 / 80,000 sectors" \
            "${ms} ms / ${ms80:--} ms" "-" "$(ratio "${ms80:-0}" "$ms")x at 80,000" "<= 400 ms; stretch 100 ms"
    done <<<"$survey20"
fi

# An 80,000-sector level, in a block of its own: the frame from where the editor puts the camera
# beside the same frame at 20,000 sectors, the engine's own part of it (its draws dropped), and the
# archive's store and load beside dd and cat of the same bytes (each pair in turn, medians).
[ -f "$dir/grid80k.qze" ] || "$bin/qzbench" generate 80000 "$dir/grid80k.qze" >/dev/null
qze80_bytes=$(stat -L -c %s "$dir/grid80k.qze")
frames20=(); frames80=(); engines80=()
for ((i = 0; i < runs; ++i)); do
    out=$(run_display "$bin/qzbench" frame "$dir/grid20k.qze" 1280 720 30 2>/dev/null || true)
    frames20+=("$(echo "$out" | value median_frame_ms)")
    out=$(run_display "$bin/qzbench" frame "$dir/grid80k.qze" 1280 720 30 2>/dev/null || true)
    frames80+=("$(echo "$out" | value median_frame_ms)")
    engines80+=("$(echo "$out" | value median_engine_ms)")
done
frame20_ms=$(printf '%s\n' "${frames20[@]}" | median)
frame80_ms=$(printf '%s\n' "${frames80[@]}" | median)
engine80_ms=$(printf '%s\n' "${engines80[@]}" | median)
row "a frame, \"Horizon Distance\" 200, 80,000 sectors, 1280x720 (${renderer:-no OpenGL})" \
    "${frame80_ms:--} ms median" "the same frame at 20,000 sectors ${frame20_ms:--} ms" \
    "$(ratio "${frame80_ms:-0}" "${frame20_ms:-0}")x the 20,000" "<= 1.3x the 20,000"
row "the engine's part of that frame, 80,000 sectors" "${engine80_ms:--} ms median" "-" "-" \
    "<= 1 ms"
archive_rows "$dir/grid80k.qze"
row "\`.qze\` load, 80,000 sectors, $((qze80_bytes / 1000000)) MB" \
    "${load_ms} ms = $(mbps "$qze80_bytes" "$load_ms") MB/s, ${resident_mb} MB resident" \
    "cat ${cat_ms} ms = $(mbps "$qze80_bytes" "$cat_ms") MB/s" "$(ratio "$load_ms" "$cat_ms")x cat" \
    ">= 1000 MB/s"
row "\`.qze\` store, 80,000 sectors, $((qze80_bytes / 1000000)) MB" \
    "${store_ms} ms = $(mbps "$qze80_bytes" "$store_ms") MB/s" \
    "dd with fsync ${copy_ms} ms = $(mbps "$qze80_bytes" "$copy_ms") MB/s" \
    "$(ratio "$store_ms" "$copy_ms")x dd" "<= 2x dd"

echo "machine load (1, 5, 15 minutes): at the start ${load_start}, at the end $(cut -d' ' -f1-3 /proc/loadavg), medians of $runs runs"
echo "| path | measured | yardstick | ratio | goal |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
[ "${QZ_BENCH_SURVEY:-}" != 1 ] || cat "$dir/survey.txt"
