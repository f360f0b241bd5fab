#!/usr/bin/env bash
# docs/building.md names the test programs as they are: every program a
# tests/ build file makes with lyr_test, and no program that none makes.
# Usage: docs_name_test_programs.sh <source-root>
set -uo pipefail
root="$1"
built=$(find "$root/tests/" -name CMakeLists.txt -exec cat {} + |
        grep -oE 'lyr_test\([[:space:]]*lyr_[a-z0-9_]+_tests' | sed -E 's/lyr_test\([[:space:]]*//' | sort -u)
named=$(grep -oE '`lyr_[a-z0-9_]+_tests`' "$root/docs/building.md" | tr -d '`' | sort -u)
missing=$(comm -23 <(echo "$built") <(echo "$named"))
unknown=$(comm -13 <(echo "$built") <(echo "$named"))
for program in $missing; do echo "docs/building.md does not name the test program $program"; done
for program in $unknown; do echo "docs/building.md names $program, which no tests/ build file makes"; done
[[ -z "$missing$unknown" ]] && echo "docs/building.md names the $(wc -w <<<"$built") test programs"
[[ -z "$missing$unknown" ]]
