#!/usr/bin/env bash
# Runs the editing operations that add, remove or reshape sectors at several places of a generated
# grid (`qzbench generate`) as the editor runs them (`qzbench apply`), with the portal walk
# ("RenderMethod" 2), and prints the median time of each: an edit must be as quick wherever it is.
#
#   bench/portal-edit-survey.sh QZBENCH LEVEL [RUNS]
#
# LEVEL is a grid of N sectors in rows of ceil(sqrt(N)) 2 x 1.5 x 2 boxes, sector s at column
# s % columns and row s / columns, its surfaces 6s to 6s + 5 (floor, ceiling, the walls at x low,
# x high, z low, z high). The places: the first sector (a corner), the last row's last sector,
# the first row's last sector (a corner), the middle of the first row (an edge), the middle of the
# first column (an edge) and the middle of the grid. RUNS (default 5) runs of each, in one engine
# (`qzbench script`, each run taken back by Undo); a line a measurement: OPERATION PLACE SECTOR
# MEDIAN_MS, "none" where the operation has nothing to work on (a door needs a solid wall), or
# "refused" with the message.
#
# With QZ_SURVEY_KEEP=DIR each operation runs once, and the edited level (DIR/OPERATION-PLACE.qze)
# and every sector's visible set after the edit (DIR/OPERATION-PLACE.sets, the script's `sets`) are
# kept, so that two builds can be compared byte for byte: run it with each and compare the folders
# (cmp).
set -euo pipefail
export LC_ALL=C

bench=$1
level=$2
runs=${3:-5}
keep=${QZ_SURVEY_KEEP:-}
[ -z "$keep" ] || mkdir -p "$keep"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

sectors=$("$bench" read "$level" | sed -n 's/.*sectors=\([0-9]*\).*/\1/p')
columns=$(awk -v n="$sectors" 'BEGIN { c = int(sqrt(n)); if (c * c < n) c++; print c }')
rows=$(((sectors + columns - 1) / columns))
places=(
    "first 0"
    "last $((sectors - 1))"
    "corner $((columns - 1))"
    "edge $((columns / 2))"
    "side $(((rows / 2) * columns))"
    "middle $(((rows / 2) * columns + columns / 2))"
)

median() { sort -g | awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print a[(NR + 1) / 2]; else printf "%.1f", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# The words of each operation at sector s (column i, row k): the grid's cell spans x 2i to 2i + 2,
# z 2k to 2k + 2, y 0 to 1.5.
words() {
    local op=$1 s=$2
    local i=$((s % columns)) k=$((s / columns))
    local x0=$((2 * i)) z0=$((2 * k)) xm=$((2 * i + 1)) zm=$((2 * k + 1)) x1=$((2 * i + 2)) z1=$((2 * k + 2))
    # The neighbour on the same row, and a wall joined to it.
    local next=$((s + 1)) wall=$((6 * s + 3))
    if ((i == columns - 1 || next >= sectors)); then next=$((s - 1)); wall=$((6 * s + 2)); fi
    case $op in
    delete-wall) echo "delete-selected-surface sector=$s surface=$wall" ;;
    delete-sector) echo "delete sector=$s answer=yes" ;;
    merge-sectors) echo "merge-sectors sector=$s with=$next" ;;
    carve) echo "carve sector-mode=yes sector=$s node=$x0.5,0.75,$z0.5 node=$x0.5,0.75,$zm.5 node=$xm.5,0.75,$zm.5 node=$xm.5,0.75,$z0.5" ;;
    split-sector) echo "split-sector sector=$s node=$xm,0,$z0 node=$xm,1.5,$z0 node=$xm,0,$z1" ;;
    extrude-floor) echo "extrude-surface sector=$s surface=$((6 * s)) depth=1" ;;
    create-door)
        # A solid wall of the sector: at the grid's rim.
        if ((k == 0)); then
            echo "create-door sector=$s surface=$((6 * s + 4)) node=$xm,0,$z0 node=$xm,1.5,$z0 width=0.8 height=1.0"
        elif ((i == 0)); then
            echo "create-door sector=$s surface=$((6 * s + 2)) node=$x0,0,$zm node=$x0,1.5,$zm width=0.8 height=1.0"
        elif ((i == columns - 1)); then
            echo "create-door sector=$s surface=$((6 * s + 3)) node=$x1,0,$zm node=$x1,1.5,$zm width=0.8 height=1.0"
        elif ((s + columns >= sectors)); then
            echo "create-door sector=$s surface=$((6 * s + 5)) node=$xm,0,$z1 node=$xm,1.5,$z1 width=0.8 height=1.0"
        fi
        ;;
    esac
}

ops=(delete-wall delete-sector merge-sectors carve split-sector extrude-floor create-door)

# Every operation RUNS times at every place in one engine (`qzbench script`: the level is opened
# and its full pass made once), each run taken back by the editor's Undo before the next, so that
# each runs on the level as the file has it. With QZ_SURVEY_KEEP each run also keeps what it left.
[ -z "$keep" ] || runs=1
script=$out/survey.txt
declare -A what  # script line -> "OPERATION PLACE SECTOR"
line=0
for op in "${ops[@]}"; do
    for place in "${places[@]}"; do
        name=${place% *}
        s=${place#* }
        w=$(words "$op" "$s")
        [ -n "$w" ] || continue
        for ((r = 0; r < runs; ++r)); do
            echo "$w render-method=2" >>"$script"
            line=$((line + 1))
            what[$line]="$op $name $s"
            if [ -n "$keep" ]; then
                printf 'sets %s\nsave %s\n' "$keep/$op-$name.sets" "$keep/$op-$name.qze" >>"$script"
                line=$((line + 2))
            fi
            echo undo >>"$script"
            line=$((line + 1))
        done
    done
done
"$bench" script "$level" "$script" >"$out/result.txt" 2>&1 || true
for op in "${ops[@]}"; do
    for place in "${places[@]}"; do
        name=${place% *}
        s=${place#* }
        if [ -z "$(words "$op" "$s")" ]; then
            echo "$op $name $s none"
            continue
        fi
        times=()
        for l in "${!what[@]}"; do
            [ "${what[$l]}" = "$op $name $s" ] || continue
            t=$(sed -n "s/^line $l: [a-z-]* operation_ms=\\([0-9.]*\\).*/\\1/p" "$out/result.txt")
            if [ -z "$t" ]; then
                times=()
                refused=$(grep -m 1 "line $l: " "$out/result.txt" || echo "no answer")
                break
            fi
            times+=("$t")
        done
        if [ ${#times[@]} -eq 0 ]; then
            echo "$op $name $s refused: ${refused:-}"
        else
            echo "$op $name $s $(printf '%s\n' "${times[@]}" | median)"
        fi
    done
done
