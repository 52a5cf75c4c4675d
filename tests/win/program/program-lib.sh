# Sourced by the program tests: start and stop Qarvel under Wine, ask the
# probe, fill the X clipboard, and fail with a message.
# Needs QARVEL_PROGRAM (the shipped Qarvel.exe), QARVEL_HOOKED_PROGRAM (its
# test build, which hands the probe the hex view's bytes), QARVEL_BIN (the
# folder of the helpers) and QARVEL_SCRIPTS (the project's scripts folder);
# DISPLAY is set by scripts/with-xvfb.sh.
set -u
: "${DISPLAY:?the program tests need an X display (scripts/with-xvfb.sh)}"
export WINEPREFIX="${WINEPREFIX:-$QARVEL_SCRIPTS/../build/wineprefix}"
. "$QARVEL_SCRIPTS/wine-env.sh"
"$QARVEL_SCRIPTS/wine-prefix.sh" || exit 1

work=$(mktemp -d)
qarvel_pid=""
trap 'cleanup' EXIT

cleanup() {
    if [ -n "$qarvel_pid" ] && kill -0 "$qarvel_pid" 2>/dev/null; then
        kill "$qarvel_pid" 2>/dev/null
        wait "$qarvel_pid" 2>/dev/null
    fi
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/qarvel.log" ] && { echo "--- Qarvel's output:" >&2; cat "$work/qarvel.log" >&2; }
    exit 1
}

probe() { wine_run "$QARVEL_BIN/QarvelProbe.exe" "$@"; }

cli_rc=0
# Runs qarvel-cli.exe with its output in $work/out (bytes as written) and
# $work/err; the exit code in cli_rc.
cli() {
    "$WINELOADER" "$QARVEL_BIN/qarvel-cli.exe" "$@" </dev/null >"$work/out" 2>"$work/err" &
    wait $!
    cli_rc=$?
}

# Starts a Windows helper in the background and waits until its output
# holds the word $1; its process id is then in helper_pid.
start_helper() {
    ready=$1
    shift
    "$WINELOADER" "$@" </dev/null >"$work/started.out" 2>&1 &
    helper_pid=$!
    i=0
    until grep -q "$ready" "$work/started.out" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && fail "$1 did not start: $(cat "$work/started.out")"
        sleep 0.1
    done
}

# For a test that reads the hex view's bytes (probe shown): only the test
# build answers that.
use_hooked_program() { QARVEL_PROGRAM=$QARVEL_HOOKED_PROGRAM; }

# The release number the caption and the About box show.
version=$(head -n 1 "$QARVEL_SCRIPTS/../VERSION")

# The per-user settings folder of this prefix.
roaming=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n 1)
[ -n "$roaming" ] || fail "no roaming application-data folder in $WINEPREFIX"
settings_folder="$roaming/Brindlecove/Qarvel"

# A settings file that holds only [Read] PatienceSeconds=$1: start Qarvel
# with "keep" to use it (qarvel-cli.exe reads it as it is).
set_read_patience() {
    rm -rf "$settings_folder"
    mkdir -p "$settings_folder"
    printf '[Read]\r\nPatienceSeconds=%s\r\n' "$1" >"$settings_folder/settings.ini"
}

# Starts Qarvel at its designed place, or with "keep" where the settings
# file says.
start_qarvel() {
    [ "${1:-}" = keep ] || rm -rf "$settings_folder"
    "$WINELOADER" "$QARVEL_PROGRAM" </dev/null >"$work/qarvel.log" 2>&1 &
    qarvel_pid=$!
    probe wait >/dev/null || fail "Qarvel's window did not appear"
    # Without a window manager the keyboard follows the pointer: rest it on the list.
    point_at list
}

# Waits for the program to end; fails with the given text unless it exits
# with code 0 within 30 s.
wait_qarvel_exit() {
    i=0
    while kill -0 "$qarvel_pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 300 ] && fail "$1"
        sleep 0.1
    done
    wait "$qarvel_pid"
    rc=$?
    qarvel_pid=""
    [ $rc -eq 0 ] || fail "Qarvel exited with code $rc"
}

# Closes the window and waits for the program to end.
stop_qarvel() {
    probe close >/dev/null || fail "no window to close"
    wait_qarvel_exit "Qarvel did not exit after its window was closed"
}

# A Unix path as the Windows program sees it (Wine's Z: is the root).
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# Moves the pointer onto a control: list, hex. It comes in from the
# screen's corner: a window made under a resting pointer (the one before it
# stood there too) never saw it enter, and Wine then dropped the keys.
point_at() {
    set -- $(probe controlpoint "$1")
    xdotool mousemove 0 0
    xdotool mousemove --sync "$1" "$2"
}

# Clicks a control (list, hex) and waits until it has the keyboard: every
# input sent before the click has then been handled too.
click_on() {
    point_at "$1"
    xdotool click 1
    wait_for_eq "$1" "focus after clicking the $1" probe focus
}

# Waits until Wine's clipboard number is no longer $1: the change is then
# counted, and the window told of it before any key sent after. $2 names the
# change for the failure.
wait_for_clipboard_change() {
    tries=0
    until [ "$(probe clipboardnumber)" != "$1" ]; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "Wine did not take note of $2"
        sleep 0.1
    done
}

# Offers a file's bytes on the X clipboard under one type, and waits until
# the type is really offered (xclip sometimes gives up at once) and, while
# Qarvel runs, until Wine has counted the change: it takes note of a new
# owner in its own time. (With no Wine program running nothing of Wine's
# watches the X clipboard; the next one to start reads it as it is.)
put_clipboard() {
    type=$1
    file=$2
    for attempt in 1 2 3 4 5; do
        [ -n "$qarvel_pid" ] && before=$(probe clipboardnumber)
        xclip -selection clipboard -t "$type" -i "$file" </dev/null >/dev/null 2>&1
        tries=0
        until xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -qxF "$type"; do
            tries=$((tries + 1))
            [ $tries -gt 10 ] && continue 2
            sleep 0.1
        done
        [ -n "$qarvel_pid" ] || return 0
        wait_for_clipboard_change "$before" "xclip's $type"
        # Wine empties its clipboard, then fills it from xclip; seen under
        # load to stay empty, xclip's offer is made again then.
        tries=0
        until [ "$(probe clipboardcount)" -gt 0 ] 2>/dev/null; do
            tries=$((tries + 1))
            [ $tries -gt 50 ] && continue 2
            sleep 0.1
        done
        return 0
    done
    fail "xclip could not offer $type"
}

# Waits until the list holds a row whose name is $1; prints the rows.
# The probe reads the rows one message at a time, so a read that meets the
# list being filled holds old rows and new ones: the rows count once two
# reads in a row agree.
wait_for_row() {
    i=0
    while :; do
        rows=$(probe rows)
        if printf '%s\n' "$rows" | cut -f1 | grep -qxF "$1" && [ "$(probe rows)" = "$rows" ]; then
            printf '%s\n' "$rows"
            return 0
        fi
        i=$((i + 1))
        [ $i -gt 40 ] && fail "no row named '$1' appeared; the list holds:
$rows"
        sleep 0.25
    done
}

# Waits (at most 60 s) until every row has its size, as a row still waiting
# for its bytes has none, and prints the rows.
wait_for_settled_rows() {
    until_s=$(($(date +%s) + 60))
    while :; do
        rows=$(probe rows)
        if [ -n "$rows" ] && ! printf '%s\n' "$rows" | awk -F'\t' '$4 == "" { waiting = 1 } END { exit !waiting }' &&
            [ "$(probe rows)" = "$rows" ]; then
            printf '%s\n' "$rows"
            return 0
        fi
        [ "$(date +%s)" -gt "$until_s" ] && fail "rows still waiting for their bytes after 60 s:
$rows"
        sleep 0.1
    done
}

# The Size column of the row named $2 in the rows $1.
row_size() { printf '%s\n' "$1" | awk -F'\t' -v name="$2" '$1 == name { print $4; exit }'; }

# The row number (from 0) of the row named $2 in the rows $1.
row_index() { printf '%s\n' "$1" | awk -F'\t' -v name="$2" '$1 == name { print NR - 1; exit }'; }

expect_eq() {
    [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
}

# Runs a command until it prints $1, for what the program does in its own
# time (at most 10 s); fails naming $2 otherwise.
wait_for_eq() {
    expected=$1 what=$2
    shift 2
    tries=0
    until [ "$("$@")" = "$expected" ]; do
        tries=$((tries + 1))
        [ $tries -gt 100 ] && fail "$what: expected '$expected', got '$("$@")'"
        sleep 0.1
    done
}

# Opens the Requests window and waits until it lists a row holding $1;
# prints its rows.
wait_for_request() {
    probe command requests >/dev/null
    i=0
    until requests=$(probe requestrows) && printf '%s\n' "$requests" | grep -qF "$1"; do
        i=$((i + 1))
        [ $i -gt 40 ] && fail "the Requests window did not list '$1': $requests"
        sleep 0.25
    done
    printf '%s\n' "$requests"
}

# A file's bytes as lower-case hex digits on one line.
hex_of() { od -An -v -tx1 "$1" | tr -d ' \n'; }
