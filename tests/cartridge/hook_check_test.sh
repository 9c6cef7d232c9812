#!/bin/bash
# The build's check of the cartridge against the hook points, on section lists as objdump -h
# prints them: each case is a list of sections (name, size, load address) and the exit code.
# usage: hook_check_test.sh CARTRIDGE-HOOK-CHECK
set -u
check=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failed=0

# One case: the expected code, a label, then "name size address" per section.
run() {
  local want=$1 label=$2
  shift 2
  {
    echo "Sections:"
    echo "Idx Name          Size      VMA       LMA       File off  Algn"
    local i=0
    for section in "$@"; do
      read -r name size address <<<"$section"
      printf '  %d %s %s  %s  %s  00002000  2**2\n' "$i" "$name" "$size" "$address" "$address"
      echo "                  CONTENTS, ALLOC, LOAD, READONLY, CODE"
      i=$((i + 1))
    done
  } >"$folder/sections.txt"
  "$check" "$folder/sections.txt" 2>"$folder/err"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "$label: exit $got, wanted $want"
    cat "$folder/err"
    failed=1
  fi
}

run 0 "code clear of every place, hooks at their places" \
  ".text 00000800 00000000" ".hook.SettingsRead 00000002 00001096" \
  ".hook.PlayerStep 00000002 000214c0" ".program 00003000 00028000"
run 1 "code over a rewrite's place (FrameRegisters at 0x0013CE)" \
  ".text 00001400 00000000"
run 1 "code over a hook's place" \
  ".text 00001100 00000000"
run 1 "a hook's routine inside another hook's section" \
  ".hook.GameBegins 00000010 00001090"
run 1 "a hook's routine away from its place" \
  ".hook.ChooseStage 00000002 00007980"
run 2 "no sections"
exit $failed
