#!/usr/bin/env bash
# Checks the program's own help source and string list:
#  - data/help/QUILLON.TXT compiles with exit 0 and no warning (every link
#    resolves, every include exists);
#  - every context listed in data/help/CONTEXTS.md is a page of the compiled
#    QUILLON.HLP, and the help file holds no page missing from that list;
#  - data/strings.lst holds each string key the program asks for exactly
#    once, every line is "KEY TEXT", and every line ends in CR LF.
#
# Usage: tests/data/check_help_contexts.sh [path/to/quillon]
# Without an argument it takes $QUILLON, else build/release/quillon.
set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
quillon="${1:-${QUILLON:-$root/build/release/quillon}}"
quillon="$(cd "$(dirname "$quillon")" 2>/dev/null && pwd)/$(basename "$quillon")"
if [ ! -x "$quillon" ]; then
  echo "check_help_contexts: no quillon binary at $quillon" >&2
  exit 2
fi

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok: $1"; }
bad() { failed=$((failed + 1)); echo "FAILED: $1"; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/data/help/*.ic "$root"/data/help/QUILLON.TXT "$work"/

# 1. The help source compiles cleanly.
out="$(cd "$work" && "$quillon" hc QUILLON.TXT 2>&1)"
rc=$?
if [ $rc -eq 0 ]; then ok "QUILLON.TXT compiles"; else bad "QUILLON.TXT compiles (exit $rc)"; fi
if echo "$out" | grep -q -E 'warning|error'; then
  bad "compile without warnings:"
  echo "$out" | grep -E 'warning|error' | sed 's/^/    /'
else
  ok "compile without warnings"
fi

# 2. Contexts of the list against the index of the compiled file.
(cd "$work" && "$quillon" dump QUILLON.HLP) > "$work/dump.txt" 2>&1
awk '/^Index:/{on=1; next} on && NF==0{exit} on{print $1}' "$work/dump.txt" | sort -u > "$work/have.txt"
grep -o -E '^\| [0-9]+ \|' "$root/data/help/CONTEXTS.md" | tr -d "| " | sort -u > "$work/want.txt"
if [ ! -s "$work/have.txt" ]; then bad "dump shows an index"; else ok "dump shows an index"; fi
missing="$(comm -23 "$work/want.txt" "$work/have.txt" | tr '\n' ' ')"
extra="$(comm -13 "$work/want.txt" "$work/have.txt" | tr '\n' ' ')"
if [ -z "$missing" ]; then ok "all $(wc -l < "$work/want.txt") listed contexts have a page"
else bad "listed contexts without a page: $missing"; fi
if [ -z "$extra" ]; then ok "every page is listed"
else bad "pages missing from CONTEXTS.md: $extra"; fi
for n in 99 166; do
  if grep -q -x "$n" "$work/have.txt"; then ok "page $n exists"; else bad "page $n exists"; fi
done

# 3. The string list.
strings="$root/data/strings.lst"
keys="1 2 3 4 6 7 8 9 10 11 12 13 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46"
if grep -q -v $'\r$' "$strings"; then bad "strings.lst lines end in CR LF"; else ok "strings.lst lines end in CR LF"; fi
body="$(tr -d '\r' < "$strings" | grep -v '^;')"
malformed="$(echo "$body" | grep -v -E '^[0-9]+ .+' | head -3)"
if [ -z "$malformed" ]; then ok "strings.lst lines read KEY TEXT"; else bad "malformed lines: $malformed"; fi
for k in $keys; do
  n="$(echo "$body" | grep -c -E "^$k ")"
  if [ "$n" != 1 ]; then bad "key $k appears $n times"; fi
done
unknown="$(echo "$body" | awk '{print $1}' | while read -r k; do case " $keys " in *" $k "*) ;; *) echo "$k";; esac; done | tr '\n' ' ')"
if [ -z "$unknown" ]; then ok "strings.lst holds only known keys"; else bad "unknown keys: $unknown"; fi
long="$(echo "$body" | awk '{t=$0; sub(/^[0-9]+ /, "", t); gsub(/\\r/, "\r", t); if (length(t) > 255) print $1}' | tr '\n' ' ')"
if [ -z "$long" ]; then ok "texts fit 255 characters"; else bad "texts over 255 characters: $long"; fi
t30="$(echo "$body" | sed -n 's/^30 //p')"
if [ ${#t30} -le 20 ]; then ok "key 30 fits 20 characters"; else bad "key 30 is ${#t30} characters"; fi

echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
