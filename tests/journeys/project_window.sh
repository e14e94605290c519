#!/usr/bin/env bash
# A new author's first project in a real terminal (tmux), in a copy of the
# demo directory: open DEMO from the Project menu, create a topic, delete
# another after confirming (its text goes to the .bak), compile with F9
# (statistics, the help file, the warnings window on an unresolved link),
# Search position on the place of a warning,
# Alt+X, and a restart that brings the windows back.
set -u
SOCK="quillon-pw-$$"
T="tmux -L $SOCK"
PANE=pw
. "$(dirname "$0")/lib/tmux.sh"
journey_start "usage: project_window.sh QUILLON SCRATCH DEMO" "$@"
copy_examples
start_session

start_quillon

# Project, Open...: the list of projects, Enter opens DEMO.
keys F10
wait_for 'Window'
keys Right Down
wait_for 'Open...'
keys o
wait_for 'Open Project'
wait_line 'DEMO' 'Helpfile'
keys Enter
wait_for 'Helpfile: DEMO'
wait_for 'FileOpen, Open'

# New: the dialog proposes a name; the typed one takes its place.
keys M-n
wait_for 'New topic'
type_text 'Printing'
keys Enter
wait_gone 'New topic'
wait_for 'Printing'

# Del on the topic the search line finds, confirmed.
type_text 'FileOp'
keys M-d
wait_for 'Delete the selected topic?'
keys y
# The box hides part of the list: first it goes, then the topic.
wait_gone 'Delete the selected topic?'
wait_gone 'FileOpen, Open'
bak_holds_topic() { grep -lq '.TOPIC FileOpen' "$WORK"/DEMO/*.bak 2>/dev/null; }
wait_until "a .bak holding the deleted topic" bak_holds_topic

# F9 compiles: the statistics, then the warnings of the links that lost
# their topic.
keys F9
wait_for 'Done: Compiling helptext...'
wait_for 'Pages:'
wait_for 'Press any key to continue...'
keys x
wait_for 'Warnings: DEMO'
wait_for 'topic refered without existence'
[ -s "$WORK/DEMO/DEMO.HLP" ] || fail "F9 wrote no DEMO.HLP"
[ -f "$WORK/DEMO/DEMO.TXT" ] && fail "the include list was left behind"

# Search position: the place of the first warning leads into its topic.
pos=$(grep -o 'at [0-9]* (' "$WORK/DEMO/warning.map" | head -1 | tr -dc 0-9)
[ -n "$pos" ] || fail "warning.map names no position"
keys F4
wait_for 'Search position'
type_text "$pos"
keys Enter
wait_for 'Position found!'
wait_for 'DEMO: '
keys Escape
wait_gone 'Position found!'
keys M-F3
wait_gone 'DEMO: '

# Alt+X writes the desktop; a restart brings both windows back.
keys M-x
wait_for 'EXIT=0'
grep -q '^Open = DEMO' "$WORK/quillon.ini" || fail "quillon.ini keeps no project window"
start_quillon
wait_for 'Warnings: DEMO'
keys M-F3
wait_gone 'Warnings: DEMO'
wait_for 'Helpfile: DEMO'
wait_for 'Printing'
keys M-x
wait_for 'EXIT=0'
echo "project window journey: ok"
