#!/usr/bin/env bash
# A string table from start to finish in a real terminal (tmux): two
# string-table projects made with the batch verb, the first opened from
# the Project menu, three entries typed into the edit dialog (one with a
# ^M in its text), F9 writes string.res and string.pas, the second opened
# too and the entries carried over with the transfer tool; Alt+X writes
# both lists.
set -u
SOCK="quillon-st-$$"
T="tmux -L $SOCK"
PANE=st
. "$(dirname "$0")/lib/tmux.sh"
journey_start "usage: string_table.sh QUILLON SCRATCH DEMO" "$@"

(cd "$WORK" && "$BIN" new STR --type stringtable >/dev/null && "$BIN" new DST --type stringtable >/dev/null) ||
    { echo "FAIL: quillon new --type stringtable"; exit 1; }

start_session
start_quillon

open_project() {  # the line's position in the sorted list: DST first, STR second
    keys M-p
    wait_for 'Open...'
    keys o
    wait_for 'Open Project'
    wait_line 'STR' 'Stringtable'
    [ "$1" = 2 ] && keys Down
    keys Enter
    wait_gone 'Open Project'
}

open_project 2
wait_for 'Stringtable: STR'

# New: the focus is on the constant; Tab goes to the text. Next stores the
# entry and clears the dialog for the next one; OK stores the last.
keys M-n
wait_for 'Edit stringentry'
type_text 'Hello'
keys Tab
type_text 'Hello world'
keys M-n
wait_line '│Hello' 'Hello world'
type_text 'Lines'
keys Tab
type_text 'one^Mtwo'
keys M-n
wait_line '│Lines' 'one^Mtwo'
type_text 'Bye'
keys Tab
type_text 'Good bye'
keys M-k
wait_gone 'Edit stringentry'
wait_line 'Lines' 'one^Mtwo'
wait_line 'Hello' 'Hello world'
wait_line 'Bye' 'Good bye'

# F9: the compile window, then both files.
keys F9
wait_for 'Compiling stringtable...'
wait_for '3 strings compiled.'
keys x
wait_gone 'Compiling stringtable...'
[ -s "$WORK/STR/string.res" ] || fail "F9 wrote no string.res"
grep -q 'srLines' "$WORK/STR/string.pas" || fail "string.pas lacks srLines"
head -c 4 "$WORK/STR/string.res" | grep -q FBPR || fail "string.res is no resource file"

# The second table, then the transfer tool: source STR, target DST, Copy missing.
open_project 1
wait_for 'Stringtable: DST'
keys M-t
wait_for 'Transfer tool...'
keys t
wait_for 'Transport tool'
keys Enter
wait_for 'Choose a window'
keys Down Enter
wait_line 'Source:' 'Stringtable: STR'
keys M-t
wait_for 'Choose a window'
keys Enter
wait_line 'Target:' 'Stringtable: DST'
keys M-m M-k
wait_gone 'Transport tool'
# DST, empty before and frontmost, now lists them.
wait_for 'Stringtable: DST'
wait_line '│Bye' 'Good bye'
wait_line '│Lines' 'one^Mtwo'
wait_line 'Delete' '3 items'

# Alt+X: the lists reach their files, the windows are in the desktop.
keys M-x
wait_for 'EXIT=0'
[ "$(grep -c . "$WORK/DST/string.lst")" -ge 6 ] || fail "DST/string.lst did not get the entries"
grep -q 'one^Mtwo' "$WORK/DST/string.lst" || fail "DST/string.lst lacks the ^M entry"
grep -q 'StringTable = STR' "$WORK/quillon.ini" || fail "quillon.ini keeps no string table window"
echo "string table journey: ok"
