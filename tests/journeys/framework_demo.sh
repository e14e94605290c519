#!/usr/bin/env bash
# Drives "the framework demo" in a real terminal (tmux): F10 opens the
# menu, a dialog opens, Tab moves the focus, Enter presses the default
# button, Alt+X quits, and the terminal is left as it was.
set -u
BIN=${1:?usage: framework_demo.sh QUILLON SCRATCH}
SCRATCH=${2:?usage: framework_demo.sh QUILLON SCRATCH DEMO}
DEMO=${3:?usage: framework_demo.sh QUILLON SCRATCH DEMO}
mkdir -p "$SCRATCH"
SOCK="quillon-fd-$$"
T="tmux -L $SOCK"
PANE=demo
. "$(dirname "$0")/lib/tmux.sh"

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

$T -f /dev/null new-session -d -s $PANE -x 100 -y 30 \
    "env -i PATH=/usr/bin:/bin HOME=$SCRATCH TERM=xterm-256color LANG=C.UTF-8 PS1='journey\$ ' bash --norc --noprofile"
trap '$T kill-server 2>/dev/null' EXIT
wait_for 'journey$'
$T send-keys -t $PANE "echo before-demo" Enter
wait_for 'before-demo'
sleep 0.2
before=$($T capture-pane -t $PANE -p | sed -n '1,2p')

$T send-keys -t $PANE "'$DEMO'; echo EXIT=\$?" Enter
if ! (for i in $(seq 1 100); do $T capture-pane -t $PANE -p | grep -qF 'Alt+X Exit' && exit 0; sleep 0.1; done; exit 1); then
    if $T capture-pane -t $PANE -p | grep -q 'EXIT='; then
        fail "the program did not start the demo (is the demo built?)"
    fi
    fail "the demo's status line did not appear"
fi
[ "$($T display -p -t $PANE '#{alternate_on}')" = 1 ] || fail "the demo does not use the alternate screen"
# CP437 cells arrive as their Unicode glyphs: desktop pattern, frame, icons.
wait_for '░░░░'
wait_for '╔═[■]'
wait_for '[↑]═╗'

# F10 opens the menu bar, Down opens the first menu.
$T send-keys -t $PANE F10
sleep 0.3
$T send-keys -t $PANE Down
wait_for 'Dialog...'
wait_for 'List window'
# Enter chooses "Dialog...".
$T send-keys -t $PANE Enter
wait_for 'Controls'
wait_for 'Static text centres this line.'

# The name field has the focus: typing lands there.
$T send-keys -t $PANE -l 'journey'
wait_for 'Name:       journey'
# Tab moves the focus to the number field; letters are filtered out there.
$T send-keys -t $PANE Tab
$T send-keys -t $PANE -l '4x2'
wait_for 'Number:     42  '
# Enter presses the default button (OK) from anywhere in the dialog.
$T send-keys -t $PANE Enter
wait_for 'Dialog ended with OK'
wait_for 'Name: journey'
$T send-keys -t $PANE Enter
sleep 0.3
$T capture-pane -t $PANE -p | grep -qF 'Dialog ended' && fail "the message box did not close"

# Alt+X quits (sent as ESC x, the way terminals send Alt).
$T send-keys -t $PANE M-x
wait_for 'EXIT=0'
sleep 0.2

# The terminal is as before: main screen, its old lines intact, no mouse
# reporting left on, cursor visible.
[ "$($T display -p -t $PANE '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
[ "$($T display -p -t $PANE '#{mouse_any_flag}')" = 0 ] || fail "mouse reporting left on"
[ "$($T display -p -t $PANE '#{cursor_flag}')" = 1 ] || fail "cursor left hidden"
after=$($T capture-pane -t $PANE -p | sed -n '1,2p')
[ "$before" = "$after" ] || fail "the shell's screen changed: before [$before] after [$after]"
# Right below the command line comes its exit status: the demo wrote
# nothing onto the main screen.
[ "$($T capture-pane -t $PANE -p | sed -n '4p')" = "EXIT=0" ] || fail "output left on the main screen"
$T capture-pane -t $PANE -p | grep -q '░' && fail "demo output left on the main screen"

echo "framework demo journey: 1 passed, 0 failed"
exit 0
