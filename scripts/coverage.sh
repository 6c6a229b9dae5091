#!/usr/bin/env bash
# Measures how much of src the test suite runs: builds the program and its tests with coverage counters into
# build-coverage (or $BUILD_DIR), runs every test, and prints the line and branch coverage of src and of each of
# its folders (branches counted without the ones only a thrown exception takes): first the functions no test runs,
# then a table of each folder's line and branch coverage as gcovr counts them, weakest branches first, and src's;
# closing the report, the branch figures again without the compiler's exception clean-up, which gcovr counts as
# branches never taken (scripts/branches_beside_exceptions.py says how they are told apart).
# The build does not use the compiler cache, so it takes as long as a first build: JOBS (default the processors)
# sets how many compilers run at once. Arguments go to ctest (-R test_board …) to measure a part of the suite.
# Reports stay in the build folder: coverage.txt (the figures), coverage.json (gcovr's summary).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-coverage}"
JOBS="${JOBS:-$(nproc)}"

"$ROOT/scripts/deps.sh"
if ! command -v gcovr >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends gcovr
fi

# -O0 keeps each line and branch where the source has it.
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRASP_COVERAGE=ON -DRASP_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g0" >/dev/null
nice cmake --build "$BUILD_DIR" -j "$JOBS"

# Counters of an earlier run would add to this one's.
find "$BUILD_DIR" -name '*.gcda' -delete
status=0
(cd "$BUILD_DIR" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "${CTEST_JOBS:-$JOBS}" "$@") || status=$?

gcovr --root "$ROOT" --filter "$ROOT/src/" --exclude-throw-branches --exclude-unreachable-branches \
    -j "$JOBS" --json "$BUILD_DIR/coverage.json" "$BUILD_DIR"
python3 - "$BUILD_DIR/coverage.json" <<'PY' | tee "$BUILD_DIR/coverage.txt"
import json, sys, collections
data = json.load(open(sys.argv[1]))
folders = collections.defaultdict(lambda: [0, 0, 0, 0])
unrun = []
for f in data["files"]:
    name = f["file"]
    parts = name.split("/")
    folder = "/".join(parts[1:3]) if parts[1] == "platform" else parts[1]
    c = folders[folder]
    for line in f["lines"]:
        if line.get("gcovr/noncode"):
            continue
        c[0] += 1
        c[1] += line["count"] > 0
        for b in line.get("branches", []):
            c[2] += 1
            c[3] += b["count"] > 0
    for fn in f.get("functions", []):
        if fn.get("execution_count", 0) == 0:
            unrun.append(f'{name}:{fn["lineno"]} {fn.get("demangled_name") or fn["name"]}')
def pct(done, total):
    return f"{100.0 * done / total:5.1f} %" if total else "    —  "
# The functions first: the table of figures closes the report, where it is seen without scrolling back.
print(f"{len(unrun)} functions no test runs:")
for u in sorted(unrun):
    print("  " + u)
# Weakest branches first, so the folders that need tests head the table; the whole of src closes it.
total = [sum(c[i] for c in folders.values()) for i in range(4)]
ranked = sorted(folders, key=lambda f: (folders[f][3] / folders[f][2] if folders[f][2] else 1.0, f))
print(f"\n{'folder':<20} {'lines':>10} {'branches':>10} {'branches run':>16}")
for folder in ranked:
    c = folders[folder]
    print(f"{folder:<20} {pct(c[1], c[0]):>10} {pct(c[3], c[2]):>10} {c[3]:>7} of {c[2]:<6}")
print(f"{'src (all)':<20} {pct(total[1], total[0]):>10} {pct(total[3], total[2]):>10} {total[3]:>7} of {total[2]:<6}")
PY
# A block the compiler writes to destroy what a statement made when something in it throws is reached by no test
# that throws nothing; the second table counts every branch but those (a catch's own code stays counted).
python3 "$ROOT/scripts/branches_beside_exceptions.py" "$ROOT" "$BUILD_DIR" "$JOBS" | tee -a "$BUILD_DIR/coverage.txt"
exit $status
