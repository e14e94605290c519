#!/usr/bin/env bash
# Drives the file editor of "the framework demo" in a real terminal
# (tmux): F3 opens a file, typing, Shift+End with Ctrl+Ins / Shift+Ins,
# a ^K^B ^K^K block copied with ^K^C, F2 saves. The file on disk then holds
# the text with CR LF line ends, and the old text is kept as NAME.bak.
set -u
BIN=${1:?usage: editor_demo.sh QUILLON SCRATCH}
SCRATCH=${2:?usage: editor_demo.sh QUILLON SCRATCH DEMO}
DEMO=${3:?usage: editor_demo.sh QUILLON SCRATCH DEMO}
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
SOCK="quillon-ed-$$"
T="tmux -L $SOCK"
PANE=demo
. "$(dirname "$0")/lib/tmux.sh"

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

rm -f "$SCRATCH/notes.txt" "$SCRATCH/notes.bak"
printf 'first line\r\n' > "$SCRATCH/notes.txt"

$T -f /dev/null new-session -d -s $PANE -x 100 -y 30 \
    "env -i PATH=/usr/bin:/bin HOME=$SCRATCH TERM=xterm-256color LANG=C.UTF-8 PS1='journey\$ ' bash --norc --noprofile"
trap stop_tmux EXIT
wait_for 'journey$'
keys "cd '$SCRATCH' && '$DEMO'; echo EXIT=\$?" Enter
wait_for 'Alt+X Exit'

# F3 asks for the file name.
keys F3
wait_for 'Open file'
type_text 'notes.txt'
keys Enter
wait_for ' notes.txt '
wait_for 'first line'
wait_for ' 1:1 '

# Typing goes in before the old text.
type_text 'Hello world'
keys Enter
wait_for 'Hello world'
wait_for ' 2:1 '

# Shift+End marks the first line, Ctrl+Ins copies it, Shift+Ins pastes it
# below the old text.
keys Up S-End
wait_for ' 1:12 '
keys C-IC Down Down S-IC
wait_count 'Hello world' 2
wait_for ' 3:12 '

# A WordStar block: ^K^B at the start of "first line", ^K^K at its end;
# ^K^C copies it to a new line at the end of the text.
keys Up Home C-k C-b End C-k C-k
wait_for ' 2:11 '
keys C-NPage Enter C-k C-c
wait_count 'first line' 2
wait_for ' 4:1 '

# F2 saves; the modified mark leaves the indicator.
keys F2
expected=$(printf 'Hello world\r\nfirst line\r\nHello world\r\nfirst line' | od -An -c)
saved() { [ "$(od -An -c "$SCRATCH/notes.txt")" = "$expected" ]; }
on_fail() { echo "notes.txt holds:"; od -c "$SCRATCH/notes.txt"; }
wait_until "notes.txt to hold the typed text" saved
unset -f on_fail
wait_gone '☼'
[ "$(grep -c $'\r$' "$SCRATCH/notes.txt")" = 3 ] || fail "line ends are not CR LF"
[ "$(od -An -c "$SCRATCH/notes.bak")" = "$(printf 'first line\r\n' | od -An -c)" ] || fail "no backup of the old text"

# Saved: Alt+X quits without asking.
keys M-x
wait_for 'EXIT=0'
screen | grep -qF 'has been modified' && fail "quitting asked about saved text"

echo "editor demo journey: 1 passed, 0 failed"
exit 0
