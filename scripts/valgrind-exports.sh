#!/usr/bin/env bash
# Valgrind memcheck over kvdhost running every export of the libraries:
# imports of the HPGL and WMF fixtures, the templates dialog on every tab
# (run-all, headless), piece save and load, the exchange options dialog, the
# DXF import and the DXF export in each flavour.
# Reports, per run, invalid accesses (memcheck errors) and definitely lost
# bytes; Qt, fontconfig and Mesa noise is suppressed by valgrind.supp.
#
#   scripts/valgrind-exports.sh [BIN_DIR] [OUT_DIR]
#
# BIN_DIR holds kvdhost and the libraries (default build/default/bin); OUT_DIR
# gets one log per run and summary.txt (default a new folder under /tmp).
# KVD_VALGRIND_ONLY=REGEX runs only the rows whose name matches.
# Exit status 1 when any run has an invalid access or a definite leak.
set -u
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/.." && pwd)
bin=$(cd "${1:-$src/build/default/bin}" && pwd)
out=${2:-$(mktemp -d /tmp/kvd-valgrind-XXXXXX)}
mkdir -p "$out"
host="$out/host"
mkdir -p "$host"
export QT_QPA_PLATFORM=offscreen KVD_UI_NONINTERACTIVE=1 KVD_HOST_DIR="$host" KVD_LIB_DIR="$bin"
kvdhost="$bin/kvdhost"

printf 'check CheckBox14 on\nset Edit2 CORREZIONE\nclick BitBtn1\n' >"$out/options.kvds"

# One row per run: a name, then kvdhost's arguments. A new export joins
# with one row.
runs=(
  "import-hpgl-pic2plot|import $src/tests/fixtures/hpgl/pic2plot_shapes.hpgl --json $out/pic2plot.json --svg $out/pic2plot.svg"
  "import-hpgl-inkscape|import $src/tests/fixtures/hpgl/inkscape_shapes.hpgl --json $out/inkscape_hpgl.json"
  "import-hpgl-pstoedit|import $src/tests/fixtures/hpgl/pstoedit_shapes.hpgl --json $out/pstoedit.json"
  "import-wmf-inkscape|import $src/tests/fixtures/wmf/inkscape_shapes.wmf --json $out/inkscape_wmf.json --svg $out/inkscape_wmf.svg"
  "import-wmf-libreoffice|import $src/tests/fixtures/wmf/libreoffice_filled.wmf --json $out/libreoffice.json"
  "templates-every-tab|run-all --out $out/run-all"
  "piece-save|piece save $out/saved.piece --name valgrind --list0 $out/pic2plot.json --list1 $out/inkscape_wmf.json"
  "piece-load|piece dump $out/saved.piece --json $out/saved.json"
  "piece-load-all-tabs|piece dump $out/run-all/templates.piece"
  "dxf-options-dialog|dxf-options --script $out/options.kvds --host-dir $host"
  "import-dxf-ezdxf|import $src/tests/fixtures/dxf/ezdxf_r2018.dxf --json $out/dxf.json --svg $out/dxf.svg"
  "import-dxf-dxflib|import $src/tests/fixtures/dxf/dxflib_r12.dxf --json $out/dxflib.json"
  # The exports read the drawing the HPGL import row wrote (run it first).
  "export-dxf-lw|export $out/pic2plot.json $out/lw.dxf --flavour lw --host-dir $host"
  "export-dxf-natural|export $out/pic2plot.json $out/natural.dxf --flavour natural --host-dir $host"
  "export-dxf-plain|export $out/pic2plot.json $out/plain.dxf --flavour plain --host-dir $host"
)

status=0
{
  printf '%-24s %6s %8s %14s %10s\n' run exit errors "definitely lost" seconds
  for row in "${runs[@]}"; do
    name=${row%%|*}
    args=${row#*|}
    if [ -n "${KVD_VALGRIND_ONLY:-}" ] && ! [[ $name =~ $KVD_VALGRIND_ONLY ]]; then continue; fi
    log="$out/$name.log"
    start=$(date +%s)
    # shellcheck disable=SC2086
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
      --track-origins=no --num-callers=30 --suppressions="$here/valgrind.supp" --log-file="$log" \
      "$kvdhost" $args >"$out/$name.out" 2>&1
    code=$?
    secs=$(( $(date +%s) - start ))
    errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$log" | tail -1 | tr -d ,)
    lost=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -1 | tr -d ,)
    printf '%-24s %6s %8s %14s %10s\n' "$name" "$code" "${errors:-?}" "${lost:-0}" "$secs"
    if [ "${errors:-1}" != 0 ] || [ "${lost:-0}" != 0 ]; then status=1; fi
  done
} | tee "$out/summary.txt"
grep -q . "$out/summary.txt" || status=1
awk 'NR > 1 && ($3 != 0 || $4 != 0) { bad = 1 } END { exit bad }' "$out/summary.txt" || status=1
echo "logs in $out"
exit $status
