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
trap stop_tmux EXIT
wait_for 'journey$'
keys "echo before-demo" Enter
# The echo is done when the next prompt stands below its output.
wait_until "the prompt after before-demo" row_is 3 'journey$'
before=$(screen | sed -n '1,2p')

keys "'$DEMO'; echo EXIT=\$?" Enter
demo_up() {
    screen | grep -qE '^EXIT=[0-9]+$' && fail "the program did not start the demo (is the demo built?)"
    shows 'Alt+X Exit'
}
wait_until "the demo's status line" demo_up
flag_is alternate_on 1 || fail "the demo does not use the alternate screen"
# CP437 cells arrive as their Unicode glyphs: desktop pattern, frame, icons.
wait_for '░░░░'
wait_for '╔═[■]'
wait_for '[↑]═╗'

# F10 opens the menu bar, Down opens the first menu (keys arrive in order).
keys F10 Down
wait_for 'Dialog...'
wait_for 'List window'
# Enter chooses "Dialog...".
keys Enter
wait_for 'Controls'
wait_for 'Static text centres this line.'

# The name field has the focus: typing lands there.
type_text 'journey'
wait_for 'Name:       journey'
# Tab moves the focus to the number field; letters are filtered out there.
keys Tab
type_text '4x2'
wait_for 'Number:     42  '
# Enter presses the default button (OK) from anywhere in the dialog.
keys Enter
wait_for 'Dialog ended with OK'
wait_for 'Name: journey'
keys Enter
wait_gone 'Dialog ended'

# Alt+X quits (sent as ESC x, the way terminals send Alt).
keys M-x
wait_for 'EXIT=0'

# The terminal is as before: main screen, its old lines intact, no mouse
# reporting left on, cursor visible. The shell printed EXIT=0 after the demo
# had ended, so what the demo left behind has been seen by now.
flag_is alternate_on 0 || fail "still on the alternate screen"
flag_is mouse_any_flag 0 || fail "mouse reporting left on"
flag_is cursor_flag 1 || fail "cursor left hidden"
after=$(screen | sed -n '1,2p')
[ "$before" = "$after" ] || fail "the shell's screen changed: before [$before] after [$after]"
# Right below the command line comes its exit status: the demo wrote
# nothing onto the main screen.
row_is 4 "EXIT=0" || fail "output left on the main screen"
screen | grep -q '░' && fail "demo output left on the main screen"

echo "framework demo journey: 1 passed, 0 failed"
exit 0
