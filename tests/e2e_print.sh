#!/bin/sh
# Printing end to end through the real print service: a CUPS scheduler of the
# test's own, with a cups-pdf printer as the default destination, and the real
# program on a virtual X server, driven with real mouse and key events.
#
#   e2e_print.sh VURIZAZO GRAB_SCREEN SHOW_ERROR_BOX IMAGE_CHECK
#
# 1. A date typed, "РАСЧЁТ", "ПЕЧАТЬ": one job, one PDF page holding one image of
#    the window's size in pixels, placed and sized by the printable area, showing
#    what the screen shows.
# 2. The printer disabled: two presses queue two jobs and the program goes on;
#    enabled again, both print.
# 3. The printer refusing jobs: the error box with CUPS' own words.
# 4. No default printer: the box "There is no default printer currently selected."
# 5. The printer back: the same program prints again.
# 6. A printer that cannot be opened (no folder for the job's spool file): the box
#    "Printer selected is not valid." and no job.
#
# The scheduler and the PDF printer's backend need root; without it the test is
# skipped (exit 77). With VURIZAZO_PRINT_SAMPLE=FILE.png set, the first printed
# page is also left in FILE.png.
set -eu

queue=vurizazo-pdf
ppd_source=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
window_title='^Vurizazo duvo$'
box_title='^Vurizazo$'

fail() {
    echo "FAIL: $*" >&2
    # What the scheduler and the program said, for the record.
    for log in page_log error_log program.log; do
        for file in "${work:-/nonexistent}/log/$log" "${work:-/nonexistent}/$log"; do
            if [ -s "$file" ]; then
                echo "---- $log" >&2
                tail -n 40 "$file" >&2
            fi
        done
    done
    exit 1
}

note() {
    echo "-- $*"
}

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
    limit=$1
    what=$2
    shift 2
    deadline=$(($(date +%s) + limit))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "no $what after ${limit}s"
        sleep 0.2
    done
}

# ---------------------------------------------------------------------------
# On the virtual X server.
# ---------------------------------------------------------------------------
if [ "${1:-}" = --on-display ]; then
    work=$2
    out=$3
    vurizazo=$4
    grab=$5
    show_box=$6
    image_check=$7
    program=""
    reference=""
    trap 'for p in $program $reference; do kill "$p" 2>/dev/null || true; done' EXIT

    visible() {
        xdotool search --onlyvisible --name "$1" 2>/dev/null
    }
    window_shown() {
        visible "$window_title" >/dev/null
    }
    box_shown() {
        visible "$box_title" >/dev/null
    }
    no_box_shown() {
        ! box_shown
    }
    program_alive() {
        kill -0 "$program" 2>/dev/null
    }

    start_program() {
        env HOME="$work/home" QT_QPA_PLATFORM=xcb "$@" "$vurizazo" \
            >>"$work/program.log" 2>&1 &
        program=$!
        wait_for 30 "program window" window_shown
        window=$(visible "$window_title" | head -n 1)
        # No window manager runs: the window's outer frame is the window itself.
        eval "$(xdotool getwindowgeometry --shell "$window")"
        win_x=$X
        win_y=$Y
        win_w=$WIDTH
        win_h=$HEIGHT
        note "window $window at $win_x,$win_y, $win_w x $win_h"
    }

    stop_program() {
        kill "$program"
        wait "$program" 2>/dev/null || true
        program=""
    }

    # click X Y: a real click at a point of the window's client area.
    click() {
        xdotool mousemove --window "$window" "$1" "$2" click 1
    }

    press_print() {
        click 596 264   # "ПЕЧАТЬ", Button2 at 544,248, 105 x 33
    }

    grab_window() {
        "$grab" "$1" "$win_x" "$win_y" "$win_w" "$win_h"
    }

    # The screen settles when two grabs of the window in a row are alike and
    # differ from the grab in $work/before.png.
    screen_settled() {
        grab_window "$work/now.png"
        if cmp -s "$work/now.png" "$work/before.png"; then return 1; fi
        if [ -f "$work/last.png" ] && cmp -s "$work/now.png" "$work/last.png"; then return 0; fi
        mv "$work/now.png" "$work/last.png"
        return 1
    }

    job_ids() {
        lpstat -W all -o "$queue" 2>/dev/null | awk '{ n = split($1, p, "-"); print p[n] }' | sort -n
    }
    job_count() {
        job_ids | wc -l
    }
    jobs_at_least() {
        [ "$(job_count)" -ge "$1" ]
    }
    pending_at_least() {
        [ "$(lpstat -W not-completed -o "$queue" 2>/dev/null | wc -l)" -ge "$1" ]
    }
    # The scheduler logs a job's page total when the job has finished.
    job_finished() {
        grep -q "^job=$1 page=total " "$work/log/page_log" 2>/dev/null
    }

    # The PDFs the printer has written since the start, oldest first.
    printed_pdfs() {
        find "$out" -maxdepth 1 -name '*.pdf' -newer "$work/start" -printf '%T@ %p\n' 2>/dev/null | sort -n |
            cut -d' ' -f2-
    }
    pdfs_at_least() {
        printed_pdfs >>"$work/printed"
        [ "$(printed_pdfs | wc -l)" -ge "$1" ]
    }

    # wait_printed JOB_ID PDF_NUMBER: the job finished and its PDF written.
    wait_printed() {
        wait_for 60 "end of job $1" job_finished "$1"
        wait_for 30 "PDF of job $1" pdfs_at_least "$2"
        grep "^job=$1 page=total " "$work/log/page_log" | grep -q ' name=\[\]$' ||
            fail "job $1 has a document name: $(grep "^job=$1 page=total " "$work/log/page_log")"
        pdf=$(printed_pdfs | sed -n "$2p")
        note "job $1 printed to $pdf"
    }

    # The queue's printable area of its default page, in points: left, bottom,
    # right, top.
    imageable_area() {
        ppd="$work/ppd/$queue.ppd"
        size=$(sed -n 's/^\*DefaultPageSize:[[:space:]]*\([^[:space:]]*\).*/\1/p' "$ppd" | tr -d '\r')
        grep "^\*ImageableArea $size[/:]" "$ppd" | sed 's/.*"\(.*\)".*/\1/'
    }

    # check_page PDF: one page holding one image, the window's size in pixels,
    # drawn at the top-left corner of the printable area across its full width,
    # showing the window as the screen showed it ($work/shown.png).
    check_page() {
        file=$1
        pages=$(pdfinfo "$file" | sed -n 's/^Pages:[[:space:]]*//p')
        [ "$pages" = 1 ] || fail "$pages pages in $file"
        pdfimages -list "$file" | tail -n +3 >"$work/images.txt"
        [ "$(wc -l <"$work/images.txt")" -eq 1 ] || fail "not one image: $(cat "$work/images.txt")"
        read -r _ _ _ width height _ <"$work/images.txt"
        [ "$width" = "$win_w" ] && [ "$height" = "$win_h" ] ||
            fail "image of $width x $height, window of $win_w x $win_h"

        rm -f "$work"/image-*
        pdfimages -png "$file" "$work/image"
        diff=$("$image_check" diff "$work/image-000.png" "$work/shown.png") || fail "image and window differ: $diff"
        set -- $diff
        note "printed image against the screen: largest difference $1, $2 pixels differ"
        # A text caret may blink between the click and the grab.
        [ "$2" -le 50 ] || fail "the printed image is not the window as the screen shows it"

        # At 72 pixels per inch a pixel of the rendered page is a point.
        pdftoppm -r 72 -png -singlefile "$file" "$work/page"
        ink=$("$image_check" ink "$work/page.png") || fail "the page is blank"
        set -- $ink
        note "page $1 x $2 points, picture at $3,$4, $5 x $6"
        page_h=$2
        ink_x=$3
        ink_y=$4
        ink_w=$5
        ink_h=$6
        set -- $(imageable_area)
        [ $# -eq 4 ] || fail "no printable area in the queue's PPD"
        left=${1%.*}
        top=$((page_h - ${4%.*}))
        area_w=$((${3%.*} - ${1%.*}))
        near "$ink_x" "$left" && near "$ink_y" "$top" ||
            fail "picture at $ink_x,$ink_y, printable area at $left,$top"
        near "$ink_w" "$area_w" || fail "picture $ink_w wide, printable area $area_w"
        near "$ink_h" $((area_w * win_h / win_w)) || fail "picture $ink_w x $ink_h, window $win_w x $win_h"
    }

    # near A B: A is within two points of B.
    near() {
        [ "$1" -ge $(($2 - 2)) ] && [ "$1" -le $(($2 + 2)) ]
    }

    # expect_box MESSAGE: the program shows the error box for MESSAGE, the only
    # box, alike to the box shown for MESSAGE by the reference tool; Enter closes it
    # and the program goes on.
    reference_shown() {
        visible '^Show_error_box$' >/dev/null
    }
    reference_box() {
        "$show_box" "$1" >>"$work/program.log" 2>&1 &
        reference=$!
        wait_for 20 "reference box" reference_shown
        ref_window=$(visible '^Show_error_box$' | head -n 1)
        eval "$(xdotool getwindowgeometry --shell "$ref_window")"
        ref_w=$WIDTH
        ref_h=$HEIGHT
        "$grab" "$work/reference.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
        kill "$reference"
        wait "$reference" 2>/dev/null || true
        reference=""
    }
    box_alike() {
        "$grab" "$work/box.png" "$box_x" "$box_y" "$box_w" "$box_h" && cmp -s "$work/box.png" "$work/reference.png"
    }
    expect_box() {
        xdotool mousemove 0 0
        reference_box "$1"
        press_print
        wait_for 20 "error box" box_shown
        [ "$(visible "$box_title" | wc -l)" -eq 1 ] || fail "more than one box"
        box=$(visible "$box_title")
        xdotool mousemove 0 0
        eval "$(xdotool getwindowgeometry --shell "$box")"
        box_x=$X
        box_y=$Y
        box_w=$WIDTH
        box_h=$HEIGHT
        [ "$box_w" = "$ref_w" ] && [ "$box_h" = "$ref_h" ] ||
            fail "box of $box_w x $box_h, the box for \"$1\" is $ref_w x $ref_h"
        wait_for 10 "box showing \"$1\"" box_alike
        note "the box shows \"$1\""
        xdotool key Return
        wait_for 10 "box closed" no_box_shown
        program_alive || fail "the program ended"
    }

    touch "$work/printed"
    start_program

    note "1. a date, РАСЧЁТ, ПЕЧАТЬ"
    click 108 26   # the name, Edit1, typed on a Russian keyboard
    setxkbmap ru
    xdotool type --delay 20 'Иван Петров'
    setxkbmap us
    click 60 66    # day, Edit2
    xdotool type --delay 20 15
    click 100 66   # month, Edit3
    xdotool type --delay 20 3
    click 148 66   # year, Edit4
    xdotool type --delay 20 1985
    grab_window "$work/before.png"
    click 81 264   # "РАСЧЁТ", Button1 at 21,248, 121 x 33
    rm -f "$work/last.png"
    wait_for 20 "result on the screen" screen_settled
    press_print
    wait_for 30 "first job" jobs_at_least 1
    id=$(job_ids | tail -n 1)
    wait_printed "$id" 1
    grab_window "$work/shown.png"
    check_page "$pdf"
    if [ -n "${VURIZAZO_PRINT_SAMPLE:-}" ]; then
        pdftoppm -r 80 -png -singlefile "$pdf" "$work/sample"
        cp "$work/sample.png" "$VURIZAZO_PRINT_SAMPLE"
    fi

    note "2. the printer disabled"
    cupsdisable "$queue"
    press_print
    wait_for 30 "job held by the disabled printer" pending_at_least 1
    # A second press reaches the window only if the first one left no box open.
    press_print
    wait_for 30 "second job held by the disabled printer" pending_at_least 2
    program_alive || fail "the program ended"
    cupsenable "$queue"
    for id in $(job_ids | tail -n 2); do
        wait_for 60 "end of job $id" job_finished "$id"
    done
    wait_for 30 "PDFs of the held jobs" pdfs_at_least 3

    note "3. the printer refusing jobs"
    cupsreject "$queue"
    refusal=$(printf x | lp -d "$queue" 2>&1 >/dev/null | sed 's/^lp: //') || true
    [ -n "$refusal" ] || fail "lp printed to a printer refusing jobs"
    jobs=$(job_count)
    expect_box "$refusal"
    cupsaccept "$queue"

    note "4. no default printer"
    lpadmin -x "$queue"
    expect_box "There is no default printer currently selected"

    note "5. the printer back"
    lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd_source" 2>/dev/null
    lpadmin -d "$queue"
    jobs=$(job_count)
    press_print
    wait_for 30 "job after the errors" jobs_at_least $((jobs + 1))
    wait_printed "$(job_ids | tail -n 1)" 4
    grab_window "$work/shown.png"
    check_page "$pdf"

    note "6. a printer that cannot be opened"
    stop_program
    start_program TMPDIR="$work/missing"
    jobs=$(job_count)
    expect_box "Printer selected is not valid"
    [ "$(job_count)" -eq "$jobs" ] || fail "a job was printed"
    stop_program
    echo "PASS"
    exit 0
fi

# ---------------------------------------------------------------------------
# The print service.
# ---------------------------------------------------------------------------
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the print service test runs its own CUPS scheduler and needs root"
    exit 77
fi
[ $# -eq 4 ] || fail "usage: e2e_print.sh VURIZAZO GRAB_SCREEN SHOW_ERROR_BOX IMAGE_CHECK"
for tool in /usr/sbin/cupsd lpadmin lpstat lp cupsenable cupsdisable cupsaccept cupsreject pdfinfo pdfimages \
    pdftoppm xvfb-run xdotool setxkbmap flock; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -r "$ppd_source" ] || fail "$ppd_source is missing"
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

# Every run on this machine writes into the same cups-pdf output folder; one at
# a time.
exec 9>/tmp/vurizazo-e2e-print.lock
flock -w 300 9 || fail "another print test kept the lock"

work=$(mktemp -d /tmp/vzprint.XXXXXX)
cupsd=""
stop_service() {
    if [ -n "$cupsd" ]; then
        kill "$cupsd" 2>/dev/null || true
        wait "$cupsd" 2>/dev/null || true
    fi
    if [ -f "$work/printed" ]; then
        sort -u "$work/printed" | while read -r pdf; do rm -f "$pdf"; done
    fi
    rm -rf "$work"
}
trap stop_service EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/ppd" "$work/home"
. "$(dirname "$0")/private_cupsd.sh"
export LC_ALL=C.UTF-8
CUPSD_EXTRA="PageLogFormat job=%j page=%P copies=%C name=[%{job-name}]" start_private_cupsd "$work" ||
    fail "no CUPS scheduler"
lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd_source" 2>/dev/null || fail "lpadmin could not add $queue"
lpadmin -d "$queue"
lpstat -d | grep -q "$queue" || fail "$queue is not the default"

# Where cups-pdf writes root's jobs.
out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\{1,\}//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
[ -n "$out" ] || out='/var/spool/cups-pdf/${USER}'
home=$(getent passwd root | cut -d: -f6)
out=$(printf '%s\n' "$out" | sed "s#\${HOME}#$home#g; s#\${USER}#root#g")
echo "-- cups-pdf writes to $out"
touch "$work/start"

xvfb-run -a -n 151 -s "-screen 0 1280x1024x24 -noreset" sh "$script" --on-display "$work" "$out" "$@"
