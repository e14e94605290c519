#!/usr/bin/env bash
# A menu project from start to finish in a real terminal (tmux): New
# project of type Menu, a submenu with two items whose command comes from
# the Select list over a Pascal unit of the project, Try shows the menu bar
# live and F1 on an item the project's own help page, End emulation brings
# the desktop back, Export Source writes the Pascal source, Alt+X the list.
set -u
SOCK="quillon-mp-$$"
T="tmux -L $SOCK"
PANE=mp
. "$(dirname "$0")/lib/tmux.sh"
journey_start "usage: menu_project.sh QUILLON SCRATCH DEMO" "$@"

# The help of the emulated program, compiled apart; it goes into the
# project directory once New project has made it.
HELPSRC="$SCRATCH/help"
mkdir -p "$HELPSRC"
printf '.TOPIC OpenHelp = 500\r\nOpening a file of the emulated program.\r\n' >"$HELPSRC/TRYM.TXT"
(cd "$HELPSRC" && "$BIN" hc TRYM.TXT >/dev/null 2>&1) || { echo "FAIL: quillon hc TRYM.TXT"; exit 1; }

start_session
start_quillon

# New project: name, then the type Menu (two steps down the type list).
keys M-p
wait_for 'New...'
keys n
wait_for 'Projecttype:'
type_text 'TRYM'
keys Tab Tab Down Down
wait_line '( ) Stringtable' '(•) Menu'
keys Enter
wait_for 'Menu: TRYM'
[ -f "$WORK/TRYM/menu.lst" ] || fail "New project made no menu.lst"
printf 'unit cmds;\r\ninterface\r\nconst\r\n  cmOpen = 100;\r\n  cmSave = 101;\r\nimplementation\r\nend.\r\n' \
    >"$WORK/TRYM/cmds.pas"
cp "$HELPSRC/TRYM.HLP" "$HELPSRC/TRYM.PAS" "$WORK/TRYM/"

# Ins: a submenu ~F~ile.
keys IC
wait_for 'Edit menuitem'
keys M-b M-m
type_text '~F~ile'
keys Enter
wait_gone 'Edit menuitem'
wait_for '┌─~F~ile──'

# Ins: ~O~pen, its command picked from the scan, its help context typed.
keys IC
wait_for 'Edit menuitem'
type_text '~O~pen'
keys M-a M-s
wait_for 'cmSave'
keys Enter
wait_line 'Command:' 'cmOpen'
keys M-l
type_text 'hcOpenHelp'
keys Enter
wait_gone 'Edit menuitem'
wait_for '│ ~O~pen'

# Ins: ~S~ave after it, the second name of the list.
keys IC
wait_for 'Edit menuitem'
type_text '~S~ave'
keys M-a M-s
wait_for 'cmSave'
keys Down Enter
wait_line 'Command:' 'cmSave'
keys Enter
wait_gone 'Edit menuitem'
wait_for '│ ~S~ave'

# Try: the emulated bar replaces the program's own, its windows go.
keys M-y
wait_for 'Menu emulation'
wait_for 'Try modus   Press button to end   F1-help-emulator available'
wait_row 1 'File'
wait_gone 'Menu: TRYM'
# The bar's row as drawn while no item is highlighted (blanks aside).
bar_row() { screen_colours | sed -n 1p | tr -d ' '; }
bar_idle=$(bar_row)
bar_is_idle() { [ "$(bar_row)" = "$bar_idle" ]; }
keys F10 Down
wait_line '│' 'Open'
wait_line '│' 'Save'
# F1 on Open: the page of the project's own help file.
keys F1
wait_for 'Opening a file of the emulated program.'
keys Escape
wait_gone 'Opening a file of the emulated program.'
# Esc closes the drop-down, a second Esc leaves the bar.
keys Escape
wait_gone 'Save'
keys Escape
wait_until 'the emulated bar to be left' bar_is_idle
keys Enter
wait_gone 'Menu emulation'
wait_for 'Menu: TRYM'
wait_row 1 'Project'

# Export Source from the local menu.
keys M-F10
wait_for 'Export Source'
keys e
wait_for '*.PAS'
type_text 'menu.pas'
keys Enter
wait_gone '*.PAS'
wait_until 'menu.pas written' test -s "$WORK/menu.pas"
grep -q 'function createmainmenu(Var R : Trect):pmenubar;' "$WORK/menu.pas" || fail "menu.pas lacks createmainmenu"
grep -q "NewItem('~O~pen','',kbNoKey,cmOpen,hcOpenHelp," "$WORK/menu.pas" || fail "menu.pas lacks the Open item"
grep -q "NewItem('~S~ave','',kbNoKey,cmSave,hcNoContext," "$WORK/menu.pas" || fail "menu.pas lacks the Save item"

# Alt+X: the list reaches menu.lst, the window is in the desktop section.
keys M-x
wait_for 'EXIT=0'
grep -q 'cmSave' "$WORK/TRYM/menu.lst" || fail "menu.lst did not get the entries"
grep -q 'Menu = TRYM' "$WORK/quillon.ini" || fail "quillon.ini keeps no menu window"
echo "menu project journey: ok"
