#!/usr/bin/env bash
# Fuzzes the readers of outside drawing files (ASCII and binary DXF, DWG, XYH point
# lines, line-type files), and the DXF writer by reading back what it writes from
# any of them (dxf_roundtrip), with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, each for FUZZ_SECONDS (default 180), seeded from the
# test fixtures. Inputs that crash are left in build-fuzz/crashes/<reader>/; keep
# each one, once fixed, as a test fixture. Compiles FUZZ_JOBS (default 4) files at a
# time. Not part of the test suite.
# Usage: fuzz.sh [reader ...]   (readers: dxf_ascii dxf_binary dwg xyh linetype dxf_roundtrip)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-fuzz
seconds=${FUZZ_SECONDS:-180}
cxx=${CXX_FUZZ:-clang++}
readers=("$@")
[ ${#readers[@]} -eq 0 ] && readers=(dxf_ascii dxf_binary dwg xyh linetype dxf_roundtrip)

# Objects are rebuilt every run: a header changed since the last run must not leave
# objects of two layouts side by side.
rm -rf "$out/obj"
mkdir -p "$out/obj"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined
       -fno-sanitize-recover=undefined
       -I"$root/common" -I"$root/common/save" -I"$root/drawing/db" -I"$root/drawing/io"
       -I"$root/drawing/io/tests")
objs=()
for src in "$root"/common/*.cpp "$root"/common/save/*.cpp "$root"/drawing/db/*.cpp "$root"/drawing/io/*.cpp; do
  obj=$out/obj/$(echo "${src#"$root"/}" | tr / _).o
  while [ "$(jobs -rp | wc -l)" -ge "${FUZZ_JOBS:-4}" ]; do wait -n; done
  "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
  objs+=("$obj")
done

wait

seed() {  # seed <reader> <files...>
  local dir=$out/corpus/$1
  shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/" || true; done
}
fixtures=$root/drawing/io/tests/fixtures
"$cxx" -std=c++20 -I"$root/drawing/io/tests" "$root/drawing/io/fuzz/make_dwg_seeds.cpp" -o "$out/make_dwg_seeds"
mkdir -p "$out/dwg_seeds" && "$out/make_dwg_seeds" "$out/dwg_seeds"
seed dxf_ascii "$fixtures"/every_kind.dxf "$fixtures"/reset_drawing.dxf "$fixtures"/ezdxf_r12.dxf \
     "$fixtures"/ezdxf_r2000.dxf "$fixtures"/fuzz/dxf_ascii/*
seed dxf_binary "$fixtures"/ezdxf_r12_bin.dxf "$fixtures"/fuzz/dxf_binary/*
seed dwg "$out"/dwg_seeds/* "$fixtures"/fuzz/dwg/*
seed dxf_roundtrip "$fixtures"/*.dxf "$out"/dwg_seeds/* "$fixtures"/fuzz/dxf_roundtrip/*
seed xyh "$fixtures"/xyh/* "$fixtures"/fuzz/xyh/*
seed linetype "$root"/drawing/db/data/acad.lin "$root"/drawing/db/tests/fixtures/*.lin "$fixtures"/fuzz/linetype/*

for r in "${readers[@]}"; do
  bin=$out/${r}_fuzz
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "$root/drawing/io/fuzz/${r}_fuzz.cpp" "${objs[@]}" -o "$bin"
  mkdir -p "$out/crashes/$r"
  echo "== $r: ${seconds} s"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$out/crashes/$r/" -print_final_stats=1 "$out/corpus/$r" 2>&1 |
    grep -E "^(#[0-9]+ *DONE|stat::|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written|.*runtime error)" || true
done
echo "crashes:"; (cd "$out" && find crashes -type f) || true
