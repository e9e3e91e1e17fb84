#!/bin/sh
# The print service stopping under a running Vurizazo: a CUPS scheduler of the
# test's own, with a default queue that accepts jobs into a file, runs
# tst_print_service_stopped, which prints once, stops the scheduler and presses
# "ПЕЧАТЬ" again. The scheduler needs root; without it the test is skipped (77).
#
#   print_service_stopped.sh TST_PRINT_SERVICE_STOPPED
set -eu
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the CUPS scheduler of this test needs root"
    exit 77
fi
test_binary=$1

work=$(mktemp -d /tmp/vzstop.XXXXXX)
cupsd=""
cleanup() {
    [ -z "$cupsd" ] || kill "$cupsd" 2>/dev/null || true
    [ -n "${VURIZAZO_KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/private_cupsd.sh"
CUPS_FILES_EXTRA="FileDevice Yes" start_private_cupsd "$work" || { echo "FAIL: no CUPS scheduler"; exit 1; }
# A raw queue: the job's document goes unchanged to a file device.
lpadmin -p vurizazo-stop -E -v file:///dev/null -m raw 2>/dev/null
lpadmin -d vurizazo-stop

VURIZAZO_CUPSD_PID=$cupsd VURIZAZO_CUPSD_LOG="$work/log/error_log" "$test_binary"
