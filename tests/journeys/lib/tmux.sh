# Shared by the journeys: a private tmux server and the ways to read its
# screen. The sourcing script sets T (the tmux command with its socket) and
# PANE before it calls these, and SOCK, the name of the server's socket.
#
# A journey never sleeps for a fixed time: after each key it waits for the
# screen to show what the key does. Keys sent together arrive in order, so
# only the state after the last of them needs a wait. A loaded machine only
# makes the waits longer; the limit is generous and a miss names what was
# awaited.

WAIT_LIMIT=${WAIT_LIMIT:-30}  # seconds
# Rows are measured in characters, the screen being UTF-8.
export LC_ALL=C.UTF-8

# Ends the private server; tmux leaves its socket behind, so that goes too.
stop_tmux() {
    $T kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$SOCK"
}

# A journey may define on_fail to show more of what went wrong.
fail() {
    echo "FAIL: $*"
    declare -F on_fail >/dev/null && on_fail
    echo "--- screen ---"
    $T capture-pane -t $PANE -p 2>/dev/null
    stop_tmux
    exit 1
}

screen() { $T capture-pane -t $PANE -p; }
# The screen with its colours, as SGR sequences.
screen_colours() { $T capture-pane -t $PANE -p -e; }
row() { screen | sed -n "${1}p"; }  # row (from 1)
# A value of the pane's state, e.g. alternate_on, cursor_flag.
pane_flag() { $T display -p -t $PANE "#{$1}"; }

keys() { $T send-keys -t $PANE "$@"; }
type_text() { $T send-keys -t $PANE -l "$1"; }

# Waits until COMMAND succeeds, failing with "DESCRIPTION" after the limit.
wait_until() {  # description command...
    local what=$1
    shift
    local end=$((SECONDS + WAIT_LIMIT))
    while :; do
        "$@" && return 0
        ((SECONDS >= end)) && fail "timed out after ${WAIT_LIMIT}s waiting for: $what"
        sleep 0.05
    done
}

shows() { screen | grep -qF -- "$1"; }
shows_not() { ! screen | grep -qF -- "$1"; }
lines_showing() { [ "$(screen | grep -cF -- "$1")" = "$2" ]; }
row_is() { [ "$(row "$1")" = "$2" ]; }
row_shows() { row "$1" | grep -qF -- "$2"; }
line_shows() { screen | grep -F -- "$1" | grep -qF -- "$2"; }  # a line with $1 also shows $2
flag_is() { [ "$(pane_flag "$1")" = "$2" ]; }

wait_for() { wait_until "\"$1\" on the screen" shows "$1"; }
wait_gone() { wait_until "\"$1\" to leave the screen" shows_not "$1"; }
wait_count() { wait_until "\"$1\" on $2 lines" lines_showing "$1" "$2"; }
wait_row() { wait_until "\"$2\" in row $1" row_shows "$1" "$2"; }
wait_line() { wait_until "\"$2\" in the line of \"$1\"" line_shows "$1" "$2"; }
wait_flag() { wait_until "pane flag $1 = $2" flag_is "$1" "$2"; }

# The start every journey shares: QUILLON and SCRATCH from its arguments
# (BIN, SCRATCH), and an empty scratch directory with WORK in it.
journey_start() {  # usage-line "$@"
    BIN=${2:?$1}
    SCRATCH=${3:?$1}
    rm -rf "$SCRATCH"
    WORK="$SCRATCH/work"
    mkdir -p "$WORK"
}

# WORK becomes a copy of examples/, so that the journey may change it.
copy_examples() {
    cp -r "$(dirname "${BASH_SOURCE[0]}")/../../../examples/." "$WORK/"
}

# The private server with a shell whose environment is empty, so that
# nothing of the caller's reaches the program; it ends with the journey.
start_session() {
    command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }
    $T -f /dev/null new-session -d -s $PANE -x 100 -y 30 \
        "env -i PATH=/usr/bin:/bin HOME=$SCRATCH TERM=xterm-256color LANG=C.UTF-8 PS1='journey\$ ' bash --norc --noprofile"
    trap 'stop_tmux' EXIT
    wait_for 'journey$'
}

# Starts the program in WORK and waits until it shows `ready` (by default
# its status line).
start_quillon() {  # [ready]
    keys "clear; cd '$WORK' && '$BIN'; echo EXIT=\$?" Enter
    wait_for "${1:-Alt+X Exit}"
}
