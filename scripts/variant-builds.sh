#!/usr/bin/env bash
# Builds QzEdit as it is built on machines that lack a library, and optimised, and under the thread
# checker, and checks the result (CI runs it after test.sh). Only what each case needs is built:
#   build/no-openal  OpenAL hidden from CMake, without sanitizers or optimisation: qzedit builds,
#                    and starts with the silent sound device and sets up the product
#                    (qzedit --report-setup);
#   build/no-qt      Qt hidden from CMake and QZ_BUILD_APP=OFF, without sanitizers or
#                    optimisation: the core and qzbench build, and qzbench takes jemalloc on huge
#                    pages for its heap;
#   build/tsan       ThreadSanitizer (QZ_TSAN), optimised with debug information, Qt hidden: the
#                    core runs undo snapshots, visibility and bounds on a pool of threads, and its
#                    test programs pass with every data race or lock-order fault a failure (the
#                    core without Qt: its tests pass on such a machine too);
#   build/optimised  the release build type (-O3) with the tests: every object file of every
#                    target is compiled (GCC warns at -O2 and above about code the debug build does
#                    not look into: the standard library's inlines), and the core's test programs
#                    are linked and run, so that what the optimiser changes is tested.
# Exits non-zero when any of it fails. Warnings are errors when CI is set, as in test.sh.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/prepare.sh"
common=(-G Ninja -DCMAKE_BUILD_TYPE= -DQZ_SANITIZE=OFF -DQZ_WERROR="$werror")
jobs=$(nproc)

echo "== Without OpenAL: build/no-openal"
cmake -S . -B build/no-openal "${common[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_OpenAL=ON \
    -DQZ_BUILD_TESTS=OFF >build/no-openal.configure.log 2>&1 || {
    cat build/no-openal.configure.log
    exit 1
}
grep -F "OpenAL not found" build/no-openal.configure.log
cmake --build build/no-openal --parallel "$jobs" --target qzedit
exe=build/no-openal/src/app/qzedit
if ldd "$exe" | grep -qi openal; then
    echo "qzedit of build/no-openal links OpenAL"
    exit 1
fi
if ! ldd "$exe" | grep -q libjemalloc; then
    echo "qzedit of build/no-openal does not take jemalloc for its heap"
    exit 1
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
report=$(HOME=$home XDG_CONFIG_HOME=$home/config QT_QPA_PLATFORM=offscreen "$exe" --report-setup)
echo "$report"
grep -qxF "sound device: silent" <<<"$report" || { echo "no silent sound device"; exit 1; }
grep -qxF "set-up: ok" <<<"$report" || { echo "the product was not set up"; exit 1; }

echo "== Without Qt: build/no-qt"
cmake -S . -B build/no-qt "${common[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DQZ_BUILD_APP=OFF \
    >build/no-qt.configure.log 2>&1 || {
    cat build/no-qt.configure.log
    exit 1
}
grep -F "Qt 6 not found" build/no-qt.configure.log
# The core's tests are built without Qt in build/tsan below.
cmake --build build/no-qt --parallel "$jobs" --target qzbench qzgame
for target in qzbench qzgame; do
    [ -x "build/no-qt/bench/$target" ] || { echo "build/no-qt has no $target"; exit 1; }
done
if ldd build/no-qt/bench/qzbench | grep -qi qt6; then
    echo "qzbench of build/no-qt links Qt"
    exit 1
fi
# Builds without the sanitizers take jemalloc for the heap, set for transparent huge pages.
heap=$(MALLOC_CONF=stats_print:true build/no-qt/bench/qzbench generate 10 "$home/ten.qze" 2>&1)
# (A kernel without transparent huge pages leaves jemalloc's setting at "not supported".)
if ! grep -qE 'opt\.thp: "(always|not supported)"' <<<"$heap"; then
    echo "qzbench of build/no-qt does not take jemalloc on transparent huge pages"
    exit 1
fi

# The test programs of the core, each an area of src/ (their CTest label), with the checks that
# come with them.
core_labels='^(framework|math|resources|level|geometry|engine|edit|tools|episode|operations|bench)$'
core_tests=(qz_test_framework qz_test_math qz_test_resources qz_test_level qz_test_geometry
    qz_test_engine qz_test_edit qz_test_tools qz_test_episode qz_test_operations qz_test_bench
    qzbench)

echo "== ThreadSanitizer: build/tsan"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_SANITIZE=OFF -DQZ_TSAN=ON \
    -DQZ_WERROR="$werror" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DQZ_BUILD_APP=OFF \
    >build/tsan.configure.log 2>&1 || {
    cat build/tsan.configure.log
    exit 1
}
cmake --build build/tsan --parallel "$jobs" --target "${core_tests[@]}"
TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}" \
    ctest --test-dir build/tsan --output-on-failure --timeout 900 -j "$jobs" -L "$core_labels"

echo "== Optimised: build/optimised"
cmake -S . -B build/optimised -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_SANITIZE=OFF \
    -DQZ_WERROR="$werror" -DQZ_BUILD_TESTS=ON >build/optimised.configure.log 2>&1 || {
    cat build/optimised.configure.log
    exit 1
}
# Every object file (with the generated sources it includes), found in Ninja's list of targets.
mapfile -t objects < <(ninja -C build/optimised -t targets all |
    sed -n 's/\.o: C[A-Z]*_COMPILER_.*/.o/p')
[ "${#objects[@]}" -gt 0 ] || { echo "build/optimised has no object files"; exit 1; }
ninja -C build/optimised -j "$jobs" "${objects[@]}"
ninja -C build/optimised -j "$jobs" "${core_tests[@]}"
ctest --test-dir build/optimised --output-on-failure --timeout 300 -j "$jobs" -L "$core_labels"
echo "variant-builds.sh: passed"
