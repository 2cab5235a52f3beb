#!/usr/bin/env bash
# Runs every test of a build folder headless (ctest's own options may follow the folder), then names
# each skipped test with the reason it gave: ctest counts a skip as passed, so its summary alone can
# read "100% tests passed" without the tests that say the most. With VELKARI_NO_SKIPS=1 (CI, where
# everything the tests need is installed) a skipped test fails the run.
#   ctest.sh BUILD-FOLDER [CTEST-OPTION...]
set -euo pipefail
folder=$1
shift
results=$(mktemp)
trap 'rm -f "$results"' EXIT
status=0
(cd "$folder" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error --output-junit "$results" "$@") ||
  status=$?
# Each skipped test, a line: its name, and the line of its output that says why (or its last line).
skipped=$(python3 - "$results" <<'PY'
import sys
import xml.etree.ElementTree as tree
for case in tree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("skipped") is None:
        continue
    lines = [l.strip() for l in (case.findtext("system-out") or "").splitlines() if l.strip()]
    why = next((l for l in lines if "SKIPPED" in l), lines[-1] if lines else "no reason given")
    print(f"  {case.get('name')}: {why}")
PY
)
if [ -n "$skipped" ]; then
  echo
  echo "NOT EVERYTHING WAS TESTED: $(printf '%s\n' "$skipped" | wc -l) test(s) skipped:"
  printf '%s\n' "$skipped"
  if [ "${VELKARI_NO_SKIPS:-0}" = 1 ]; then
    echo "FAIL: a test was skipped where everything it needs is installed."
    [ "$status" -ne 0 ] || status=1
  fi
fi
exit "$status"
