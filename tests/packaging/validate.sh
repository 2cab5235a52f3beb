#!/usr/bin/env bash
# Runs a validator of the packaging metadata when it is installed:
#   validate.sh [--silent] PACKAGE COMMAND [ARG...]
# PACKAGE is the Debian package that brings COMMAND; without COMMAND the test says so and is skipped
# (77). The test fails when COMMAND fails, and with --silent also when it prints anything (hints).
set -uo pipefail
silent=false
if [ "$1" = --silent ]; then silent=true; shift; fi
package=$1; shift
if ! command -v "$1" >/dev/null 2>&1; then
  echo "SKIPPED: $1 is not installed (Debian package $package)."
  exit 77
fi
output=$("$@" 2>&1); status=$?
[ -z "$output" ] || printf '%s\n' "$output"
[ "$status" -eq 0 ] || exit "$status"
if $silent && [ -n "$output" ]; then echo "FAIL: $1 had something to say"; exit 1; fi
echo "$1: valid"
