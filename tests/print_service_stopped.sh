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

chmod 755 "$work"
mkdir -p "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/runtime"
chown root:lp "$work/spool/tmp"
chmod 1770 "$work/spool/tmp"
chmod 700 "$work/runtime"
cat >"$work/cups-files.conf" <<CONF
ServerRoot $work
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Printcap $work/printcap
FileDevice Yes
User lp
Group lp
SystemGroup root
CONF
cat >"$work/cupsd.conf" <<CONF
Listen $work/cups.sock
Browsing No
WebInterface No
LogLevel info
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

export CUPS_SERVER="$work/cups.sock"
unset LPDEST PRINTER CUPS_USER 2>/dev/null || true
export XDG_RUNTIME_DIR="$work/runtime"

/usr/sbin/cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd=$!
tries=0
until lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 150 ] || ! kill -0 "$cupsd" 2>/dev/null; then
        echo "FAIL: no CUPS scheduler: $(cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null)"
        exit 1
    fi
    sleep 0.2
done
# A raw queue: the job's document goes unchanged to a file device.
lpadmin -p vurizazo-stop -E -v file:///dev/null -m raw 2>/dev/null
lpadmin -d vurizazo-stop

VURIZAZO_CUPSD_PID=$cupsd VURIZAZO_CUPSD_LOG="$work/log/error_log" "$test_binary"
