#!/usr/bin/env bash
# check_bytes_test.sh PROGRAM SOUND [CMAKE]: the cartridge's bytes check passes on the
# cartridge as built, and stops with a message naming the place on an image with one byte
# changed in a translated block, and on a line it cannot read.
set -uo pipefail
here=$(dirname "$0")
program=$1 sound=$2 cmake=${3:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() {  # list program sound; the message on one line in $work/err
  "$cmake" -DBYTES="$1" -DPROGRAM="$2" -DSOUND="$3" -P "$here/check_bytes.cmake" 2>"$work/lines"
  local code=$?
  tr -s ' \n' ' ' <"$work/lines" >"$work/err"
  return $code
}
fail() { echo "$1"; cat "$work/err"; exit 1; }

check "$here/cartridge_bytes.txt" "$program" "$sound" || fail "the cartridge as built does not pass"

# udivmod's moveq #31,d2 at 0x1AE becomes moveq #15,d2.
cp "$program" "$work/program.bin"
printf '\x0f' | dd of="$work/program.bin" bs=1 seek=$((0x1AF)) conv=notrunc status=none
check "$here/cartridge_bytes.txt" "$work/program.bin" "$sound" && fail "a changed byte passes"
grep -q "the program image holds 48E7300026017200740FD080" "$work/err" || fail "no message"
grep -q "at 0001A6" "$work/err" || fail "the message names no place"

# The same for the sound program: the interrupt's inc a becomes dec a.
cp "$sound" "$work/sound.bin"
printf '\x3d' | dd of="$work/sound.bin" bs=1 seek=$((0x3C)) conv=notrunc status=none
check "$here/cartridge_bytes.txt" "$program" "$work/sound.bin" && fail "a changed sound byte passes"
grep -q "the sound image holds F53A00F83D3200F8F1FB at 0038" "$work/err" || fail "no sound message"

echo "program 0001A6 48E7 extra" > "$work/bad.txt"
check "$work/bad.txt" "$program" "$sound" && fail "a bad line passes"
grep -q 'cannot read the line "program 0001A6 48E7 extra"' "$work/err" || fail "no line message"
echo "passed"
