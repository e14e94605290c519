#!/usr/bin/env bash
# An author writes help in a real terminal (tmux), in a copy of the demo
# directory: open DEMO from the Project menu, edit a topic, type a
# paragraph (the lines break by themselves before column 57), mark two
# words and make them a link to another topic through the pick list, close,
# compile with F9 and find the link in the help file; then break the link,
# and F9 brings the editor back with the cursor on it and the error shown.
set -u
SOCK="quillon-te-$$"
T="tmux -L $SOCK"
PANE=te
. "$(dirname "$0")/lib/tmux.sh"
journey_start "usage: topic_editor.sh QUILLON SCRATCH DEMO" "$@"
copy_examples
start_session

start_quillon

# Project, Open...: Enter opens DEMO.
keys F10
wait_for 'Window'
keys Right Down
wait_for 'Open...'
keys o
wait_for 'Open Project'
wait_line 'DEMO' 'Helpfile'
keys Enter
wait_for 'Helpfile: DEMO'
wait_for 'FileSave = +'

# The search line finds the topic, Enter goes to the list, Enter edits.
type_text 'FileSave'
keys Enter
keys Enter
wait_for 'DEMO: FileSave = +'
wait_for 'The editor saves with F2.'

# A new paragraph before the .INDEX line, typed without a single Enter.
PARA='When the file has no name yet, the editor asks for one first and offers the folders of the disk in the file dialog'
keys C-q c Up Enter Up
type_text "$PARA"
wait_for 'in the file dialog'

# The last two words become a link: ^K K at their end, two words left
# (^A), ^K B, then ^K T and the topic from the list.
keys C-k k C-a C-a C-k b
keys C-k t
wait_for 'Select'
wait_for 'FileOpen'
type_text 'fileo'
wait_for 'Select: fileo'
keys Enter
wait_gone 'Select: fileo'
wait_for '{file dialog:FileOpen}'

# Alt+F3 closes the editor; the topic is changed in the list.
keys M-F3
wait_gone 'DEMO: FileSave = +'
wait_line 'FileSave = +' '*'

# F9: the topic is saved and compiled (the demo's one warning opens the
# warnings window).
keys F9
wait_for 'Press any key to continue...'
keys x
wait_for 'Warnings: DEMO'
"$BIN" dump "$WORK/DEMO/DEMO.HLP" | grep -qF 'link "file dialog" -> 1001' \
    || fail "the help file holds no link \"file dialog\" to FileOpen: $("$BIN" dump "$WORK/DEMO/DEMO.HLP" 2>&1)"

# The paragraph in the topic file: its lines broke where a blank fell at
# column 56 or later, and nothing of it was lost.
topic=$(grep -l '^.TOPIC FileSave' "$WORK"/DEMO/*.IC)
para_lines=$(awk '/^as described under/ {on=1; next} /^\.INDEX/ {on=0} on' "$topic" | tr -d '\r')
[ "$(printf '%s\n' "$para_lines" | wc -l)" -ge 2 ] || fail "the paragraph stayed on one line: $para_lines"
joined=$(printf '%s\n' "$para_lines" | paste -sd ' ')
LINK='{file dialog:FileOpen}'
[ "$joined" = "${PARA/file dialog/$LINK}" ] || fail "the paragraph came out as: $joined"
printf '%s\n' "$para_lines" | awk '{ n = 0; for (i = 1; i <= length($0); i++) if (substr($0, i, 1) == " ") n = i;
    if (n > 56) { print "a blank at column " n - 1 ": " $0; bad = 1 } } END { exit bad }' \
    || fail "a line did not break before column 57"

# Break the link: find its end, take the "}" away, close.
keys M-F3
wait_gone 'Warnings: DEMO'
wait_for 'Helpfile: DEMO'
keys Enter
wait_for 'DEMO: FileSave = +'
keys C-q f
wait_for 'Text to find'
type_text 'dialog:FileOpen}'
keys Enter
wait_gone 'Text to find'
keys Left DC
wait_gone '{file dialog:FileOpen}'
wait_for '{file dialog:FileOpen'
keys M-F3
wait_gone 'DEMO: FileSave = +'

# F9 stops at the broken link: the editor is back, the error line lies
# right below the line of the link, and the cursor stands on that line.
keys F9
wait_for 'Error 112: Unterminated link reference'
wait_for 'DEMO: FileSave = +'
error_row=$(screen | grep -nF 'Error 112: Unterminated link reference' | head -1 | cut -d: -f1)
row_shows $((error_row - 1)) 'file dialog:FileOpen' || fail "the error line is not under the broken link"
keys End
wait_gone 'Error 112'
cursor_row=$(($(pane_flag cursor_y) + 1))
[ "$cursor_row" = $((error_row - 1)) ] || fail "the cursor is in row $cursor_row, not on the link in row $((error_row - 1))"
row_shows "$cursor_row" '{file dialog:FileOpen' || fail "the cursor's line shows no broken link"

# Alt+X: the editor hands its text back and the project saves it.
keys M-x
wait_for 'EXIT=0'
grep -qF '{file dialog:FileOpen' "$topic" || fail "the text of the editor did not reach the topic file"
echo "topic editor journey: ok"
