#!/usr/bin/env bash
# The command line of qzedit, read before any window is opened: --help and --version print and
# end without a display, an unknown option is refused on the standard error with a non-zero
# status, and Qt's own options and --report-setup still work.
set -uo pipefail
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Runs qzedit without any display; sets out, err and rc.
run() {
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$exe" "$@" 2>"$home/err")
    rc=$?
    err=$(cat "$home/err")
}

for option in --help -h --help-all; do
    run "$option"
    [ "$rc" = 0 ] || fail "$option: status $rc ($err)"
    grep -q '^Usage: .*qzedit \[options\] \[FILE\.\.\.\]' <<<"$out" || fail "$option: no usage line: $out"
    grep -q -- '--report-setup' <<<"$out" || fail "$option: --report-setup is not described"
    grep -q -- '--version' <<<"$out" || fail "$option: --version is not described"
done

for option in --version -v; do
    run "$option"
    [ "$rc" = 0 ] || fail "$option: status $rc ($err)"
    [ "$out" = "QzEdit Version 3.24" ] || fail "$option printed: $out"
done

for option in --no-such-option -x; do
    run "$option" level.qze
    [ "$rc" != 0 ] || fail "$option was accepted"
    grep -q "Unknown option '${option#"${option%%[!-]*}"}'" <<<"$err" || fail "$option: $err"
    [ -z "$out" ] || fail "$option printed on the standard output: $out"
done

# A window system named by Qt's own option, and the set-up report, as before.
run -platform offscreen --report-setup
[ "$rc" = 0 ] || fail "-platform offscreen --report-setup: status $rc ($out $err)"
grep -q '^set-up: ok$' <<<"$out" || fail "--report-setup printed: $out"

if [ "$failures" = 0 ]; then echo "command line: all checks passed"; fi
exit "$failures"
