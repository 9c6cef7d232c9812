#!/usr/bin/env bash
# The conformance runners on data that is not there: skipped (77) on a developer's machine, a
# failure (2) that says why under CI=true, so that the data cannot go missing unnoticed.
# Usage: missing_data_test.sh BIN-FOLDER
set -u
bin=$1
missing=/nonexistent/conformance
failures=0

# CI value ("unset" for none), expected exit code, text expected on standard error, command.
check() {
  local ci=$1 want=$2 text=$3 err code
  shift 3
  if [ "$ci" = unset ]; then
    err=$(env -u CI "$@" 2>&1 >/dev/null)
  else
    err=$(env CI="$ci" "$@" 2>&1 >/dev/null)
  fi
  code=$?
  if [ "$code" != "$want" ] || [[ "$err" != *"$text"* ]]; then
    echo "CI=$ci $*: exit $code (want $want), standard error: $err"
    failures=$((failures + 1))
  fi
}

m68k=$bin/m68k-conformance
z80=$bin/z80-conformance
folder=$missing/m68000
vectors=$missing/singlestep.jsonl.gz
zex=$missing/zexdoc.com
under_ci="is not there; under CI (CI=true) the conformance data must be"
check unset 77 "m68k-conformance: $folder is not there; nothing to run" "$m68k" "$folder"
check false 77 "m68k-conformance: $folder is not there; nothing to run" "$m68k" "$folder"
check true 2 "m68k-conformance: $folder $under_ci" "$m68k" "$folder"
check unset 77 "z80-conformance: $vectors: no such file (skipped)" "$z80" "$vectors"
check true 2 "z80-conformance: $vectors $under_ci" "$z80" "$vectors"
check unset 77 "z80-conformance: $zex: no such file (skipped)" "$z80" --zex "$zex"
check true 2 "z80-conformance: $zex $under_ci" "$z80" --zex "$zex"

if [ "$failures" -ne 0 ]; then
  echo "$failures of the missing-data cases went wrong"
  exit 1
fi
echo "missing conformance data: skipped outside CI, a failure under CI"
