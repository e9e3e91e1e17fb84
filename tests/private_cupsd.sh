# Sourced by the printing tests: a CUPS scheduler of the test's own, in a
# temporary folder and on a private socket, so that the machine's printers and
# default printer are never touched. Needs root.
#
#   start_private_cupsd WORK    writes the configuration into WORK, starts cupsd,
#                               sets $cupsd to its pid, exports CUPS_SERVER and
#                               XDG_RUNTIME_DIR, and waits until the scheduler
#                               answers; returns 1 when it does not.
# CUPS_FILES_EXTRA and CUPSD_EXTRA add lines to cups-files.conf and cupsd.conf.

start_private_cupsd() {
    work=$1
    # The filters run as lp and need to reach the spool.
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
User lp
Group lp
SystemGroup root
${CUPS_FILES_EXTRA:-}
CONF
    cat >"$work/cupsd.conf" <<CONF
Listen $work/cups.sock
Browsing No
WebInterface No
LogLevel info
${CUPSD_EXTRA:-}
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

    # The scheduler, the printer and the program speak through the test's socket,
    # and no setting of the machine's names another default printer.
    export CUPS_SERVER="$work/cups.sock"
    unset LPDEST PRINTER CUPS_USER 2>/dev/null || true
    export XDG_RUNTIME_DIR="$work/runtime"

    /usr/sbin/cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
    cupsd=$!
    tries=0
    until lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; do
        tries=$((tries + 1))
        if [ "$tries" -gt 150 ] || ! kill -0 "$cupsd" 2>/dev/null; then
            cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null >&2
            return 1
        fi
        sleep 0.2
    done
}
