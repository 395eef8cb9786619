#!/usr/bin/env bash
# scripts/build obedar-db leaves obedar-db where the README and a school's set-up steps say:
# build/app/obedar-db, a program that runs.
set -euo pipefail
root=$1 build=$2
OBEDAR_BUILD_DIR="$build" "$root/scripts/build" obedar-db >/dev/null
tool="$build/app/obedar-db"
[ -x "$tool" ] || { echo "no $tool after scripts/build obedar-db" >&2; exit 1; }
"$tool" --help | grep -q newyear || { echo "$tool --help does not name newyear" >&2; exit 1; }
