#!/usr/bin/env bash
# The program and every test under AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer: the asan preset, GCC, Qt itself not instrumented.
# usage: scripts/sanitize.sh   (PRAVOLIN_WERROR=ON: warnings as errors)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset asan -DPRAVOLIN_WERROR="${PRAVOLIN_WERROR:-OFF}" >/dev/null
cmake --build --preset asan

# Tests that leak through a known fault, listed until it is fixed. They still
# run in full under both sanitizers, with leak detection alone turned off.
#  - An exception leaving a click handler (a calculation error, a print
#    failure) unwinds through Qt's event delivery, which runs no destructors
#    on the way: each time, Qt's copy of the mouse event and an accessibility
#    reference are lost before TApplication::notify catches it.
#  - The locale test sends a LocaleChange event made with new; sendEvent does
#    not take it over.
known_leaks='^(test_ui_behaviour|test_app_shell|test_app_shell_locale_fr|PrintWindow\.ASecondPrintDuringTheHandOverFailsAndTheFirstCompletes|PrintWindow/PrintFailures\..*)$'

status=0
ctest --preset asan -j "$(nproc)" -E "$known_leaks" || status=1
echo "== Known leaks, checked without leak detection"
ASAN_OPTIONS=detect_leaks=0 ctest --preset asan -j "$(nproc)" -R "$known_leaks" || status=1
exit $status
