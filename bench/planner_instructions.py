#!/usr/bin/env python3
"""Processor instructions of the builder's stages, counted by callgrind: a measure that a busy machine does not blur.

    bench/planner_instructions.py BENCH_PLANNER FILTER [BENCH_PLANNER FILTER ...]

runs each build of bench_planner on the benchmarks FILTER picks (one run each, under valgrind's callgrind, one
benchmark at a time) and prints, per benchmark, the instructions of each stage (the preparation, the availability,
the capacities, the search, the post-pass, the classrooms, the save) per lesson placed and in all, and the run's
lessons. Two builds named one after the other are compared side by side in that order.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

STAGES = [
    ("prepare", r"planner::Builder::(Prepare|ReadWorkload)\(\)"),
    ("availability", r"planner::Builder::Availability\(\)"),
    ("capacities", r"planner::Builder::Capacities\(\)"),
    ("numbering", r"planner::Builder::SaveNumbering\(\)"),
    ("search", r"planner::Builder::Search\(\)"),
    ("postpass", r"planner::PostPass\("),
    ("classrooms", r"planner::Builder::Classrooms\(\)"),
    ("save", r"planner::WriteBuiltTimetable\("),
]


def names(binary, pattern):
    out = subprocess.run([binary, "--benchmark_list_tests", "--benchmark_filter=" + pattern],
                         capture_output=True, text=True, check=True).stdout
    return [n for n in out.split("\n") if n.startswith("BM_")]


def measure(binary, name):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        js = os.path.join(tmp, "bench.json")
        # Under callgrind a run takes tens of times its usual time, so the builder's time-limit question would come
        # (and stop the run with a partial timetable, whose counts mean nothing) long before the end: --seconds puts
        # it beyond any run.
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary,
                        "--benchmark_filter=^" + re.escape(name) + "$", "--benchmark_out=" + js,
                        "--benchmark_out_format=json", "--seconds=100000"], capture_output=True, text=True)
        ann = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                             capture_output=True, text=True).stdout
        bench = json.load(open(js))["benchmarks"][0]
    iterations = max(1, int(bench.get("iterations", 1)))
    placed = bench.get("placed", 0) or bench.get("lessons", 0)
    stages = {}
    for stage, pattern in STAGES:
        total = 0
        for line in ann.split("\n"):
            m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+\S*:" + pattern, line)
            if m:
                total = max(total, int(m.group(1).replace(",", "")))
        stages[stage] = total / iterations
    return placed, stages


def main():
    args = sys.argv[1:]
    if len(args) < 2 or len(args) % 2:
        sys.exit(__doc__)
    runs = [(args[i], args[i + 1]) for i in range(0, len(args), 2)]
    load = open("/proc/loadavg").read().split()[:3]
    print("load average at the start: " + " ".join(load))
    header = "%-48s %-12s %9s" % ("benchmark", "stage", "lessons")
    for binary, _ in runs:
        header += " %16s %14s" % (os.path.basename(os.path.dirname(os.path.abspath(binary))) + " instr", "per lesson")
    print(header)
    for name in names(runs[0][0], runs[0][1]):
        results = [measure(binary, name) for binary, _ in runs]
        placed = results[0][0]
        for stage, _ in STAGES + [("whole", None)]:
            row = "%-48s %-12s %9d" % (name, stage, placed)
            for p, st in results:
                n = sum(st.values()) if stage == "whole" else st[stage]
                row += " %16.0f %14.0f" % (n, n / max(1, p))
            print(row, flush=True)


if __name__ == "__main__":
    main()
