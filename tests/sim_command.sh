#!/usr/bin/env bash
# velmora-sim as a user runs it: shards run as separate processes merged into the single run's
# result, the refusals of bad options and bad merge inputs, and the progress bar off a terminal.
#
#   sim_command.sh STEP VELMORA_SIM WORK_DIR
set -euo pipefail

step=$1 sim=$2 work=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
cd "$work"

case $step in
shards)
  # The recipe of the README with local processes as the engine: each task one shard into a
  # file of its own, then one merge.
  common=(--rules 6D,DD2,SA1,RS4,DAS,Surr,ASC --seats 2 --seed 99 --shoes 30)
  "$sim" "${common[@]}" --threads 3 --out single.json
  for i in 0 1 2 3; do
    "$sim" "${common[@]}" --threads 1 --shard "$i/4" --out "shard-$i.json" &
  done
  wait
  "$sim" merge shard-2.json shard-0.json shard-3.json shard-1.json --out merged.json
  cmp single.json merged.json || fail "the merged shards differ from the single run"

  # A shard left out: the result stands for the others, and the missing shoes are named.
  "$sim" merge shard-0.json shard-1.json shard-3.json >partial.json 2>partial.err
  grep -q "shoes 15 to 21 are in none of the files" partial.err ||
    fail "the missing shoes were not named: $(cat partial.err)"
  echo "merged 4 shards into the single run's result, byte for byte"
  ;;

refusals)
  status=0
  "$sim" --pen 2 --out out.json --trace trace.jsonl 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "a bad --pen ended with $status, not 2"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "not one line: $(cat err.txt)"
  grep -q -- "--pen 2" err.txt || fail "the error does not name --pen 2: $(cat err.txt)"
  [ -z "$(ls)" ] || [ "$(ls)" = err.txt ] || fail "files were written: $(ls)"

  status=0
  "$sim" --shoes 5 --out /nonexistent/dir/out.json --trace trace.jsonl 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "an unwritable --out ended with $status, not 2"
  [ ! -e trace.jsonl ] && [ ! -e trace.jsonl.part ] || fail "the trace was written"

  "$sim" --shoes 4 --seed 1 --out a.json
  "$sim" --shoes 4 --seed 2 --out b.json
  "$sim" --shoes 4 --seed 1 --shard 0/2 --out c.json
  head -c 300 a.json >cut.json
  for args in "a.json b.json:b.json has seed 2" "a.json c.json:both hold shoe 0" \
    "a.json cut.json:cut.json: not a velmora-sim result: not JSON" \
    "a.json missing.json:missing.json: cannot be read" "a.json .:.: cannot be read"; do
    files=${args%%:*} expected=${args#*:}
    status=0
    # shellcheck disable=SC2086
    "$sim" merge $files --out merged.json 2>err.txt || status=$?
    [ "$status" -eq 2 ] || fail "merge $files ended with $status, not 2"
    grep -qF "$expected" err.txt || fail "merge $files: '$(cat err.txt)' lacks '$expected'"
    [ ! -e merged.json ] || fail "merge $files wrote its output"
  done
  echo "bad options and merge inputs refused with exit status 2, nothing written"
  ;;

progress)
  "$sim" --shoes 200 --threads 2 --progress --out out.json 2>err.txt
  grep -q "100% 200/200 shoes" err.txt || fail "no closing progress line: $(cat err.txt)"
  if grep -q $'\r' err.txt; then fail "carriage returns off a terminal"; fi
  [ "$(wc -l <err.txt)" -le 11 ] || fail "more than a line a tenth: $(cat err.txt)"
  echo "progress off a terminal: $(wc -l <err.txt) plain lines"
  ;;

*)
  fail "unknown step $step"
  ;;
esac
