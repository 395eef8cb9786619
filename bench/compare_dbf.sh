#!/usr/bin/env bash
# Times the engine's benchmark beside GDAL (ogrinfo/ogr2ogr) and pgdbf on one generated
# 200,000-record table in the DISKETA.DBF layout.
#   bench/compare_dbf.sh [BUILD_DIR] [RECORDS]
# Needs: gdal-bin, pgdbf (Debian packages), and dbf_bench built in BUILD_DIR.
set -euo pipefail
build="${1:-/work/build-dbf}"
records="${2:-200000}"
bench="$build/bench/dbf_bench"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

ms() {  # ms LABEL COMMAND...: runs the command, prints its wall time
    local label="$1"; shift
    local t0 t1
    t0=$(date +%s%N)
    "$@" > out.txt 2>&1 || { echo "$label: failed"; cat out.txt; return 0; }
    t1=$(date +%s%N)
    printf '%-52s %9.1f ms   %s\n' "$label" "$(( (t1 - t0) / 10000 ))e-2" "$(tail -n 1 out.txt | cut -c1-60)"
}

"$bench" generate DISKETA.DBF "$records"
"$bench" generate EXTRA.DBF 20000
last_vs=$(printf '%010d' $(( 9000000000 + records )))
echo "table: $(stat -c %s DISKETA.DBF) bytes, $records records"
echo
echo "== obedar dbf engine (dbf_bench, in-process timings)"
"$bench" run DISKETA.DBF
echo
echo "== GDAL $(ogrinfo --version | cut -d, -f1 | cut -d' ' -f2) (whole process, ogrinfo -ro -sql)"
ms "process start only (ogrinfo --version)" ogrinfo --version
ms "scan, 3 fields" ogrinfo -ro -q -sql "SELECT COUNT(JMENO), SUM(KC), COUNT(VS) FROM DISKETA" DISKETA.DBF
ms "count KC > 0" ogrinfo -ro -q -sql "SELECT COUNT(*) FROM DISKETA WHERE KC > 0" DISKETA.DBF
ms "locate the last row by VS" ogrinfo -ro -q -sql "SELECT ID FROM DISKETA WHERE VS = '$last_vs'" DISKETA.DBF
cp DISKETA.DBF APPEND.DBF
ms "20,000 appends (ogr2ogr -append)" ogr2ogr -append APPEND.DBF EXTRA.DBF -nln APPEND
echo "   (APPEND.DBF now: $(ogrinfo -ro -so APPEND.DBF APPEND | grep -i "feature count"))"
cp DISKETA.DBF PACK.DBF
"$bench" mark-deleted PACK.DBF
ms "pack, every third row deleted (REPACK)" ogrinfo -q PACK.DBF -sql "REPACK PACK"
echo "   (PACK.DBF now: $(ogrinfo -ro -so PACK.DBF PACK | grep -i "feature count"))"
echo
echo "== pgdbf (whole process: reads every row and field, writes SQL)"
ms "full conversion to SQL" sh -c 'pgdbf DISKETA.DBF > dump.sql; wc -c < dump.sql'
