#!/usr/bin/env bash
# Times every operation of `qzbench apply` on generated grid levels, each at the sectors it may
# touch: the first, one in the middle of the first row (an edge), one in the middle of the level
# and the last. Prints one table, a row per operation and place, with the time at each size and
# the ratio of the largest size to the smallest beside the goals (at most 20 ms at 20,000
# sectors, growing no faster than the level).
#
#   bench/edit-survey.sh [SECTORS ...]     sizes (default 20000 80000)
#   QZ_BENCH_DIR=DIR     keeps the generated levels in DIR (reused by the next run)
#   QZ_BENCH_RUNS=N      runs each edit N times (default 5) and prints the medians
#   QZ_SURVEY_ONLY=RE    only the operations whose name matches the extended regular expression
#   QZ_SURVEY_PLACES=RE  only the places (first, edge, middle, last, level) that match
#   QZ_SURVEY_METHOD=N   the "RenderMethod" the levels are opened and edited with (default 0)
#   QZ_SURVEY_KEEP=DIR   keeps the checksum of each edit's level and the engine's state after it
#                        (apply --dump) in DIR, named by operation, place and size: the folders of
#                        two builds compare with `diff -r`
#   QZBENCH=PATH         the qzbench to time (default: the optimised build, built first)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export LC_ALL=C

if [ -z "${QZBENCH:-}" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --parallel "${QZ_BENCH_JOBS:-4}" --target qzbench qzgame >/dev/null
    QZBENCH=build/release/bench/qzbench
fi
qzgame=$(dirname "$QZBENCH")/qzgame

sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(20000 80000)
runs=${QZ_BENCH_RUNS:-5}
method=${QZ_SURVEY_METHOD:-0}
only=${QZ_SURVEY_ONLY:-.}
places=${QZ_SURVEY_PLACES:-.}
keep=${QZ_SURVEY_KEEP:-}
[ -z "$keep" ] || mkdir -p "$keep"

dir=${QZ_BENCH_DIR:-$(mktemp -d)}
mkdir -p "$dir"
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${QZ_BENCH_DIR:-}" ] || rm -rf "$dir"' EXIT

# The game the surface effects, the switch, the templates and the colour maps take their files
# from, and a small level whose groups the library's operations copy.
[ -d "$dir/game" ] || "$qzgame" "$dir/game"
game="game=$dir/game"
if [ ! -f "$dir/library.qze" ]; then
    "$QZBENCH" generate 4 "$work/four.qze" >/dev/null
    "$QZBENCH" apply "$work/four.qze" "$dir/library.qze" rename-group old=Default new=Annex >/dev/null
fi

median() { sort -g | awk '{ a[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print a[(NR + 1) / 2]; else printf "%.1f", (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
value() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" | head -n 1; }

# The edits at sector s of a grid of n sectors: lines "operation|prepare|words|level", where
# prepare (may be empty) is an edit that makes the level the operation starts from, and level
# "boxes" takes the grid whose boxes have world vertices of their own (a surface of the grid that
# shares its corners cannot move without bending its neighbours' walls). The grid's boxes are
# 2 x 1.5 x 2, sector s at column s % columns and row s / columns; its surfaces are 6s (floor),
# 6s+1 (ceiling), 6s+2 and 6s+3 (the walls x = low and high), 6s+4 and 6s+5 (z = low and high).
edits_at() {
    local s=$1 n=$2
    local c; c=$(awk -v n="$n" 'BEGIN { c = int(sqrt(n)); if (c * c < n) ++c; print c }')
    local i=$((s % c)) k=$((s / c))
    local x=$((2 * i)) z=$((2 * k)) f=$((6 * s))
    # A wall joined to a neighbour, and the neighbour behind it.
    local joined=$((f + 3)) other=$((s + 1))
    if [ $((s + 1)) -ge "$n" ] || [ "$i" -eq $((c - 1)) ]; then joined=$((f + 2)); other=$((s - 1)); fi
    local thing=$((s / 10))
    local floor="sector=$s surface=$f" ceiling="sector=$s surface=$((f + 1))"
    local wall="sector=$s surface=$joined"
    p() { awk -v a="$1" -v b="$2" -v c="$3" 'BEGIN { printf "node=%g,%g,%g", a, b, c }'; }
    cat <<EOF
delete-surface||surface=$joined
delete-adjoin||surface=$joined
remove-vertex||surface=$f vertex=0
delete-thing||thing=$thing
delete-sector||sector=$s
split-surface||$floor $(p $((x + 1)) 0 "$z") $(p $((x + 1)) 0 $((z + 2)))
cut-surface-to-polygon||$floor $(p "$x.5" 0 "$z.5") $(p $((x + 1)).5 0 "$z.5") $(p $((x + 1)).5 0 $((z + 1)).5) $(p "$x.5" 0 $((z + 1)).5)
split-sector||sector=$s $(p $((x + 1)) 0 "$z") $(p $((x + 1)) 1.5 "$z") $(p $((x + 1)) 0 $((z + 2)))
carve sector-mode=yes||sector=$s sector-mode=yes $(p "$x" 0.5 "$z.5") $(p "$x" 0.5 $((z + 1)).5) $(p "$x" 1 $((z + 1)).5) $(p "$x" 1 "$z.5")
carve sector-mode=yes catwalk=no||sector=$s sector-mode=yes catwalk=no $(p "$x" 0.5 "$z.5") $(p "$x" 0.5 $((z + 1)).5) $(p "$x" 1 $((z + 1)).5) $(p "$x" 1 "$z.5")
carve||$floor $(p "$x.5" 0 $((z + 1))) $(p $((x + 1)).5 0 $((z + 1)))
move sector-mode=yes||sector=$s axis=x sector-mode=yes
move thing||thing=$thing axis=x
move surface||$floor axis=y|boxes
rotate sector-mode=yes||sector=$s axis=y sector-mode=yes
rotate thing||thing=$thing axis=y
insert-vertex||$floor vertex=0
insert-surface||$floor pick=floor01.mat
insert-thing||sector=$s thing=0 pick=crate x=$((x + 1)) y=0.5 z=$((z + 1))
paste-surface||$floor from=$((f + 1))
paste-thing||sector=$s from=0 x=$((x + 1)) y=0.5 z=$((z + 1))
delete sector||sector=$s answer=yes
delete surface||$wall answer=yes
delete vertex||$floor vertex=0 answer=yes
delete thing||thing=$thing answer=yes
delete-selected-vertex||$floor vertex=0
delete-selected-surface||$wall
delete-selected-thing||thing=$thing
delete-selected-sector||sector=$s
link|unlink $wall|$wall
unlink||$wall
copy-to-twin||$wall
texture-coordinates||$floor angle=10
merge-surfaces|split-surface $floor $(p $((x + 1)) 0 "$z") $(p $((x + 1)) 0 $((z + 2)))|$floor with=$((6 * n))
merge-sectors||sector=$s with=$other
split-by-polygon||$floor $(p $((x + 1)) 0 $((z + 1))) $(p $((x + 1)).5 0 $((z + 1))) radius=0.3
cut||$wall answer=yes
extrude-surface||$ceiling depth=1
expand-surface||$ceiling $(p $((x + 1)) 1.5 "$z.5") $(p $((x + 1)) 1.5 $((z + 1)).5)
expand-surface shape=cylindrical||$ceiling $(p $((x + 1)) 1.5 "$z.5") $(p $((x + 1)) 1.5 $((z + 1)).5) shape=cylindrical
expand-surface shape=circular||$ceiling $(p $((x + 1)) 1.5 "$z.5") $(p $((x + 1)) 1.5 $((z + 1)).5) shape=circular
create-door||$ceiling $(p $((x + 1)) 1.5 "$z.2") $(p $((x + 1)) 1.5 $((z + 1))) width=0.8 height=1.0
create-elevator||$floor $(p $((x + 1)) 0 $((z + 1))) $(p $((x + 1)) 0 $((z + 1)).5) width=0.5 depth=0.5
create-column||$floor $(p $((x + 1)) 0 $((z + 1))) $(p $((x + 1)) 0 $((z + 1)).5)
create-cylinder||$floor $(p $((x + 1)) 0 $((z + 1))) $(p $((x + 1)) 0 $((z + 1)).5) sides=6 radius=0.5
create-pyramid||$floor $(p $((x + 1)) 0 $((z + 1))) $(p $((x + 1)) 0 $((z + 1)).5) sides=6 radius=0.5
create-stairs||$ceiling $(p $((x + 1)) 1.5 "$z.5") $(p $((x + 1)) 1.5 $((z + 1)).5)
create-layer||$floor height=0.3 indent=0.2
create-dome||$ceiling depth=0.4 splits=4
create-dome outside=no||$floor depth=0.4 splits=4 outside=no
create-landscape||$floor $(p $((x + 1)) 0 "$z.5") $(p $((x + 1)) 0 $((z + 1)).5) seed=7
create-water||$wall answer=yes $game
create-force-field||$wall answer=yes $game
create-breaking-glass||$wall answer=yes $game
create-slashable-grate||$wall answer=yes $game
create-conveyor-belt||$floor $(p "$x.5" 0 "$z.5") $(p $((x + 1)).5 0 "$z.5") answer=yes
create-switch||$ceiling $(p $((x + 1)) 1.5 "$z.5") $(p $((x + 1)) 1.5 $((z + 1)).5) switch=00red.mat $game
create-light||sector=$s start=0xFF0000
create-light distance-dependent=yes||sector=$s distance-dependent=yes distance=3
EOF
}

# The edits of the whole level, which touch no sector of their own.
level_edits() {
    cat <<EOF
delete-material||material=1
compact-materials|add-material name=spare.mat|
add-material||name=new.mat
add-template||name=crate $game
delete-template||name=light
add-cog||script=door.cog
delete-cog||index=0
set-material-tiles||material=1 x=2 y=2
set-color-maps||names=dflt.cmp,more.cmp
set-sounds||names=
select-color-map||name=warm.cmp $game
rename-group||old=Rooms new=Hall
copy-group||from=$dir/library.qze group=Annex
delete-group|copy-group from=$dir/library.qze group=Annex|group=Annex
load-group|copy-group from=$dir/library.qze group=Annex|from=$dir/library.qze group=Annex
EOF
}

# The places of a grid of n sectors: name and sector.
places_of() {
    local n=$1
    local c; c=$(awk -v n="$n" 'BEGIN { c = int(sqrt(n)); if (c * c < n) ++c; print c }')
    local rows=$(((n + c - 1) / c))
    echo "first 0"
    echo "edge $((c / 2))"
    echo "middle $(((rows / 2) * c + c / 2))"
    echo "last $((n - 1))"
}

declare -A ms
rowkeys=()
for n in "${sizes[@]}"; do
    level="$dir/grid$n.qze"
    [ -f "$level" ] || "$QZBENCH" generate "$n" "$level" >/dev/null
    while read -r place sector; do
        if [ "$place" = level ]; then list=$(level_edits); else list=$(edits_at "$sector" "$n"); fi
        [[ $place =~ $places ]] || continue
        while IFS='|' read -r name prepare words kind; do
            [[ $name =~ $only ]] || continue
            op=${name%% *}
            in=$level
            if [ "$kind" = boxes ]; then
                in="$dir/boxes$n.qzl"
                [ -f "$in" ] || "$QZBENCH" generate-boxes "$n" "$in" >/dev/null
            fi
            if [ -n "$prepare" ]; then
                from=$in
                in="$dir/prepared-$n-$place-${name// /_}.qze"
                # shellcheck disable=SC2086 # the words are split on purpose
                [ -f "$in" ] || "$QZBENCH" apply "$from" "$in" $prepare render-method="$method" >/dev/null
            fi
            times=()
            status=0
            for ((r = 0; r < runs; ++r)); do
                out=$work/out.qze
                dump=()
                [ -z "$keep" ] || [ "$r" != 0 ] || dump=(--dump="$keep/${name// /_}-$place-$n.state")
                # shellcheck disable=SC2086 # the words are split on purpose
                if ! text=$("$QZBENCH" apply "${dump[@]}" "$in" "$out" "$op" $words render-method="$method" 2>&1); then
                    status=1
                    echo "refused: $n $place $name: $(echo "$text" | tail -n 1)" >&2
                    break
                fi
                # The level written, by its checksum: the levels of the large sizes fill a disk.
                [ ${#dump[@]} = 0 ] || sha256sum <"$out" | cut -d ' ' -f 1 >"$keep/${name// /_}-$place-$n.level"
                rm -f "$out"
                times+=("$(echo "$text" | value operation_ms)")
            done
            key="$name|$place"
            [[ " ${rowkeys[*]} " == *" ${key// /_} "* ]] || rowkeys+=("${key// /_}")
            if [ "$status" = 0 ]; then
                ms["${key// /_}|$n"]=$(printf '%s\n' "${times[@]}" | median)
            else
                ms["${key// /_}|$n"]=refused
            fi
        done <<<"$list"
    done < <(places_of "$n"; echo "level -")
done

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
echo "\"RenderMethod\" $method, medians of $runs runs, load average $load"
header="| operation | place |"
rule="|---|---|"
for n in "${sizes[@]}"; do header+=" $n sectors |"; rule+="---|"; done
[ ${#sizes[@]} -lt 2 ] || { header+=" ratio |"; rule+="---|"; }
echo "$header goal |"
echo "$rule---|"
for key in "${rowkeys[@]}"; do
    name=${key%%|*}
    place=${key#*|}
    line="| ${name//_/ } | $place |"
    for n in "${sizes[@]}"; do line+=" ${ms[$key|$n]:--} ms |"; done
    if [ ${#sizes[@]} -ge 2 ]; then
        a=${ms[$key|${sizes[0]}]:-}
        b=${ms[$key|${sizes[-1]}]:-}
        line+=" $(awk -v a="$a" -v b="$b" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2fx", b / a; else print "-" }') |"
    fi
    echo "$line <= 20 ms at 20,000, <= 5x to 80,000 |"
done
