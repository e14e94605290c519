#!/usr/bin/env bash
# Drives the environment in a real terminal (tmux): start in an empty
# directory with the program's files beside the executable, walk the menus,
# context help on a menu item, a setting kept over a restart, grey project
# commands, a terminal resize, "Close application" with exit code 216, and
# the panic of an executable without its help file.
set -u
BIN=${1:?usage: shell.sh QUILLON SCRATCH}
SCRATCH=${2:?usage: shell.sh QUILLON SCRATCH}
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH/work" "$SCRATCH/alone"
WORK="$SCRATCH/work"
SOCK="quillon-shell-$$"
T="tmux -L $SOCK"
PANE=shell
. "$(dirname "$0")/lib/tmux.sh"

start_quillon() {
    keys "clear; cd '$WORK' && '$BIN'; echo EXIT=\$?" Enter
    wait_for 'Alt+X'
    wait_for 'F9'
}

# No title of the menu bar is highlighted (the selected one has a green
# background): the bar is at rest.
bar_at_rest() { ! screen_colours | sed -n 1p | grep -qE $'\e\\[([0-9]+;)*42(;[0-9]+)*m'; }
wait_bar_at_rest() { wait_until "the menu bar to come to rest" bar_at_rest; }

# Keys are handled in the order they came: once the window list, opened
# after them, has come and gone, the keys before it have all been handled.
all_keys_handled() {
    keys M-0
    wait_for '═ Windows ═'
    keys Escape
    wait_gone '═ Windows ═'
}

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

# The executable alone, without its help file anywhere: the panic text and 255.
cp "$BIN" "$SCRATCH/alone/quillon"
out=$(cd "$SCRATCH/alone" && env -i PATH=/usr/bin:/bin ./quillon </dev/null)
rc=$?
[ "$rc" = 255 ] || { echo "FAIL: exit code $rc without a help file, not 255"; exit 1; }
echo "$out" | grep -qF 'Panic: Unable to find Quillon helpfile: QUILLON.HLP' || { echo "FAIL: no panic text: $out"; exit 1; }
echo "$out" | grep -qF 'Fatal error, program stopped.' || { echo "FAIL: no second panic line: $out"; exit 1; }

# With its help file but a resource file that holds no string list: the
# panic text, and a failure code rather than success.
cp "$(dirname "$BIN")/QUILLON.HLP" "$SCRATCH/alone/"
echo "no resources here" > "$SCRATCH/alone/QUILLON.RES"
out=$(cd "$SCRATCH/alone" && env -i PATH=/usr/bin:/bin ./quillon </dev/null)
rc=$?
[ "$rc" = 254 ] || { echo "FAIL: exit code $rc with a damaged resource file, not 254"; exit 1; }
echo "$out" | grep -qF 'Panic: Unable to open ressource!' || { echo "FAIL: no resource panic: $out"; exit 1; }
rm "$SCRATCH/alone/QUILLON.RES"
out=$(cd "$SCRATCH/alone" && env -i PATH=/usr/bin:/bin ./quillon </dev/null)
rc=$?
[ "$rc" = 254 ] || { echo "FAIL: exit code $rc without a resource file, not 254"; exit 1; }
echo "$out" | grep -qF 'Panic: Unable to find Quillon ressourcefile: QUILLON.RES' || { echo "FAIL: no panic text: $out"; exit 1; }

$T -f /dev/null new-session -d -s $PANE -x 100 -y 30 \
    "env -i PATH=/usr/bin:/bin HOME=$SCRATCH TERM=xterm-256color LANG=C.UTF-8 PS1='journey\$ ' bash --norc --noprofile"
trap stop_tmux EXIT
wait_for 'journey$'

# An empty directory; QUILLON.HLP and QUILLON.RES lie beside the executable.
start_quillon
[ -e "$WORK/QUILLON.HLP" ] && fail "the help file was copied into the working directory"
wait_for '≡'
wait_for 'Project'
wait_for 'Options'

# F10 walks the menus.
keys F10
keys Enter
wait_for 'Calculator'
wait_for 'About Quillon...'
keys Right
wait_for 'Open...'
wait_for 'Shell to DOS'
keys Right
wait_for 'Position...'
wait_for 'Shft+F4'
keys Right
wait_for 'Transfer tool...'
wait_for 'Import other'
keys Right
wait_for 'Build helptext'
wait_for 'Run Another...'
keys Right
wait_for 'Grab screen'
wait_for 'Preferences...'

# F1 on a menu item shows its page.
keys Down Down Down Down Down Down
keys F1
wait_for 'Quillon Help'
wait_for 'editor modes'
keys Escape
wait_gone 'Quillon Help'
keys Right
wait_for 'Window list...'
wait_for 'Close application'
keys Escape Escape
wait_gone 'Window list...'
wait_bar_at_rest

# With no project window, the run items are grey and F9 does nothing.
keys M-r
wait_for 'Compile project'
line_disabled=$($T capture-pane -t $PANE -p -e | grep -F 'Compile project' | head -1)
line_enabled=$($T capture-pane -t $PANE -p -e | grep -F 'Run Another' | head -1)
attr_of() { printf '%s' "$1" | sed 's/Compile project.*//; s/Run Another.*//' | grep -o $'\e\\[[0-9;]*m' | tail -1; }
[ -n "$(attr_of "$line_disabled")" ] || fail "no colour before the disabled item"
[ "$(attr_of "$line_disabled")" != "$(attr_of "$line_enabled")" ] || fail "Compile project is drawn like an enabled item"
keys Escape Escape
wait_gone 'Compile project'
wait_bar_at_rest
# The clock and the memory figures may change meanwhile; the rest may not.
steady() { screen | sed '1d; $s/[0-9]*[KMG]  *[0-9]*[KMG] *$//'; }
before=$(steady)
keys F9 C-F9
all_keys_handled
[ "$(steady)" = "$before" ] || fail "F9 or Ctrl+F9 changed the screen without a project"

# Options, Preferences: tick "Preload topics", OK, Alt+X.
keys M-o
wait_for 'Preferences...'
keys p
wait_for 'Preload topics'
screen | grep -F 'Preload topics' | grep -qF '[ ]' || fail "Preload topics is ticked before the change"
keys Space
wait_line 'Preload topics' '[X]'
keys Enter
wait_gone 'Preload topics'
keys M-x
wait_for 'EXIT=0'
[ -f "$WORK/quillon.ini" ] || fail "quillon.ini was not written"
grep -q $'^PreloadTopic = Yes\r$' "$WORK/quillon.ini" || fail "quillon.ini does not hold PreloadTopic = Yes"

# The next start shows it ticked.
start_quillon
keys M-o
wait_for 'Preferences...'
keys p
wait_for 'Preload topics'
screen | grep -F 'Preload topics' | grep -qF '[X]' || fail "the setting was not read back"
keys Escape
wait_gone 'Preload topics'

# A terminal resize redraws the desktop: the status line moves to the new
# last row and the clock to the new right edge.
$T resize-window -t $PANE -x 120 -y 40
wait_row 40 'Alt+X'
# capture-pane drops trailing blanks: the clock ends one column before the edge.
clock_at_edge() { row 1 | grep -qE '^.{114}[0-9][0-9]:[0-9][0-9]$'; }
wait_until "the clock at the end of the menu bar, one column before the new right edge" clock_at_edge

# "Close application" answered Yes ends with 216 and leaves quillon.ini untouched.
sum_before=$(md5sum < "$WORK/quillon.ini")
keys M-w
wait_for 'Close application'
keys End Enter
wait_for 'abnormal conclusion'
keys y
wait_for 'EXIT=216'
[ "$(md5sum < "$WORK/quillon.ini")" = "$sum_before" ] || fail "quillon.ini changed after Close application"

echo "shell journey passed"
