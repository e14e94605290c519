#!/usr/bin/env bash
# The link analysis as a new user meets it, in a copy of examples/: open
# the project DEMO through the menu, compile it, run it into the Topics
# window, find a page by typing its name and show it, list the pages that
# link to it, look at a page with the HelpSpy, go from the help window to
# the page's topic in the project window, open another help file with Run
# Another, and find the HelpSpy's place in quillon.ini after the end.
set -u
SOCK="quillon-links-$$"
T="tmux -L $SOCK"
PANE=links
. "$(dirname "$0")/lib/tmux.sh"
journey_start "usage: link_analysis.sh QUILLON SCRATCH" "$@"
copy_examples

# The colours a row shows a text in: the SGR sequences just before it.
colour_of() { screen_colours | grep -F -- "$1" | head -1 | sed "s/\(.*\)$(printf '%s' "$1" | sed 's/[][\.*^$/]/\\&/g').*/\1/" | grep -oE $'\e\\[[0-9;]*m' | tail -2 | tr -d '\n'; }
differs() { [ "$(colour_of "$1")" != "$(colour_of "$2")" ]; }

start_session
start_quillon 'Ctrl+F9'

# F10, Project, Open..., Enter: the project window of DEMO.
keys F10
keys Right
keys Enter
wait_for 'Open...        F3'
keys Down
keys Enter
wait_for 'Open Project'
wait_for 'DEMO     Helpfile'
keys Enter
wait_for 'Helpfile: DEMO'
wait_for 'FileOpen, Open'

# F9 compiles; the statistics wait for a key, the warnings window follows.
keys F9
wait_for 'Press any key to continue...'
keys Space
wait_for 'Warnings: DEMO'

# Ctrl+F9: the Topics window of the compiled file, named from DEMO.PAS.
keys C-F9
wait_for 'Topics: DEMO'
wait_for 'Contents (1000)'
wait_for 'FileSave (60003)'

# A name typed into the search line, Enter: the page in a help window.
type_text "filesa"
keys Enter
wait_for '═ Help ═'
wait_for 'The editor saves with F2.'

# Back to the list through the help window's local menu, then its own
# local menu: the pages that link to FileSave.
keys M-F10
wait_for '-> Topics: topic'
keys t
wait_for '═ Topics: DEMO ═'
keys M-F10
wait_for 'Show links to this page'
keys l
wait_for '═ Links to: FileSave ═'
wait_for 'FileOpen (1001)'
wait_for 'Open (65282)'

# The second line of the list in the help window, and the HelpSpy on it.
keys Down
keys Enter
wait_for 'Choose File|Open or press F3.'
keys M-F10
wait_for 'Open HelpSpy'
keys o
wait_for '═ HelpSpy ═'
wait_for 'Name:  FileOpen'
wait_for 'Page:  1001'
wait_for 'Links: 2'
wait_until "the page's size in the HelpSpy" eval 'screen | grep -qE "Size:  [0-9]+ Byte"'
wait_for 'Link-Details'

# Closing the HelpSpy gives the help window back; Ctrl+Enter there brings
# the project window forward on the page's topic.
keys M-F3
wait_gone 'HelpSpy'
wait_for '═ Help ═'
keys C-j
wait_for '═ Helpfile: DEMO ═'
wait_until "FileOpen focused in the project window" differs 'FileOpen, Open' 'Contents = 1000'

# Run Another on the same file: the link analysis windows give way to a
# new Topics window.
keys M-r
wait_for 'Run Another...'
keys a
wait_for 'Open helpfile'
type_text "DEMO/DEMO.HLP"
keys Enter
wait_gone 'Links to: FileSave'
wait_for '═ Topics: DEMO ═'
wait_for 'FileSave (60003)'

# The end: the HelpSpy's place is kept in the desktop section.
keys M-x
wait_for 'EXIT=0'
grep -q $'^Spy = Spy 0 0 33 7\r$' "$WORK/quillon.ini" || fail "no Spy line in quillon.ini: $(grep -a Spy "$WORK/quillon.ini")"

echo "PASS: link analysis journey"
