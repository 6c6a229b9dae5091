#!/usr/bin/env python3
"""Compares builds of bench_planner on the same benchmarks.

Each benchmark runs once per build in turn, round after round, so that a change of the machine's load falls on
every build alike (the machine the benchmarks run on is often shared). For each benchmark and build it prints the
median and the worst processor time of the search (`search_cpu_ms`, or `run_cpu_ms` for a whole run), and whether
the build composed and saved the same timetable, with the same journal rows, as the first build in every round
(`print_*` counters: the placement, the lessons saved and the journal, those that every build counts). A run that
crashed, wrote no readable output, ran no benchmark of that name or ended in an error is named on a line of its own
and gives no figures.

    bench/compare_planner.py --rounds 5 --core 6 --filter 'BM_(Term|Shape)' OLD/bench_planner NEW/bench_planner

--counters names further counters (comma-separated) whose median per build is printed after the search's time, e.g.
`prepare_availability_us_per_lesson,save_us_per_lesson,total_us_per_lesson` for the stages per lesson placed. The
machine's load average is printed at the start and at the end.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import tempfile


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('builds', nargs='+', help='bench_planner programs, the first the reference')
    ap.add_argument('--rounds', type=int, default=5)
    ap.add_argument('--filter', default='BM_(Sample|Term|Shape|Old|Paired)')
    ap.add_argument('--core', help='the processor to run on (taskset)')
    ap.add_argument('--counters', default='', help='further counters whose medians are printed')
    args = ap.parse_args()
    counters = [c for c in args.counters.split(',') if c]
    print('load average at the start: ' + ' '.join(open('/proc/loadavg').read().split()[:3]), flush=True)

    listed = subprocess.run([args.builds[-1], '--benchmark_list_tests'], capture_output=True, text=True).stdout
    names = [n for n in listed.split() if re.search(args.filter, n)]
    runs = {}
    tmp = tempfile.mkdtemp(prefix='compare_planner_')
    for _ in range(args.rounds):
        for name in names:
            for build in args.builds:
                cmd = [build, '--benchmark_filter=^' + re.escape(name) + '$', '--benchmark_format=json']
                if args.core:
                    cmd = ['taskset', '-c', args.core] + cmd
                run = subprocess.run(cmd, capture_output=True, text=True, env=dict(os.environ, TMPDIR=tmp))
                # A run that crashed leaves its output cut short, and one that ended in an error has no figures of
                # its own: each is named, and the benchmark shows no figures for that build from it, rather than the
                # comparison ending there or counting the run as a timetable like the others.
                try:
                    done = json.loads(run.stdout or '{"benchmarks": []}')['benchmarks']
                except json.JSONDecodeError:
                    done = []
                    print('%s: %s wrote no readable output' % (name, build), flush=True)
                else:
                    # A build older than the benchmark runs nothing and says so only on its error output.
                    if not done and run.returncode == 0:
                        print('%s: %s ran no benchmark of that name' % (name, build), flush=True)
                if run.returncode != 0:
                    print('%s: %s ended with exit status %d' % (name, build, run.returncode), flush=True)
                for b in done:
                    if b.get('error_occurred'):
                        print('%s: %s: %s' % (name, build, b.get('error_message', 'an error')), flush=True)
                    elif b.get('run_type') == 'iteration':
                        runs.setdefault((name, build), []).append(b)
    shutil.rmtree(tmp, ignore_errors=True)

    for name in names:
        cells, prints = [], []
        for build in args.builds:
            rs = runs.get((name, build), [])
            if not rs:
                cells.append('-')
                prints.append(None)
                continue
            key = 'search_cpu_ms' if 'search_cpu_ms' in rs[0] else 'run_cpu_ms'
            times = sorted(r.get(key, 0) for r in rs)
            cells.append('%.1f / %.1f' % (statistics.median(times), times[-1]) +
                         ''.join(' %s %.1f' % (c, statistics.median(r.get(c, 0) for r in rs)) for c in counters))
            prints.append(rs)
        # The fingerprints every build counts: an older build may not count the saved lessons or the journal.
        keys = [k for k in ('print_search', 'print_postpass', 'print_run', 'print_saved', 'print_journal')
                if all(k in r for rs in prints if rs for r in rs)]
        prints = [None if rs is None else {tuple(r.get(k) for k in keys) for r in rs} for rs in prints]
        same = all(p == prints[0] and p is not None and len(p) == 1 for p in prints[1:])
        print(' | '.join([name] + cells + ['same timetable' if same else 'other timetable']), flush=True)
    print('load average at the end: ' + ' '.join(open('/proc/loadavg').read().split()[:3]))


if __name__ == '__main__':
    main()
