#!/usr/bin/env python3
"""Branch coverage of src without the compiler's exception clean-up.

    scripts/branches_beside_exceptions.py ROOT BUILD_DIR [JOBS]

gcov marks a branch "(throw)" only where a call leaves for a handler; the clean-up code the compiler writes behind a
statement (destroying the temporaries made so far, freeing what `new` took when a constructor throws, rethrowing) is
a block of its own, and its branches count as branches never taken. gcov knows these blocks: it calls a block
exceptional when no path from the function's entry reaches it but through a thrown exception, and prints it with
$$$$$ when asked for every block (-a). This script runs gcov twice over each object of src that the tests ran: on the
compiled graph alone (every block unrun, so each exceptional block shows $$$$$), and with the run's counts. A branch
of an exceptional block on a line the normal path also runs is the clean-up of that line's statement (or of the
scope its brace closes) and is left out, whether or not a test threw through it, so that leaving it out does not
favour what no test reached; a line only an exception reaches is a handler's own code (a catch and what it does),
and its branches stay counted. Throw branches are left out as gcovr's --exclude-throw-branches does.
It prints, per folder of src, the branches counted both ways, and writes the table to BUILD_DIR/branches.txt and
the lines whose branches (beside the clean-up) no test took, with how many, to BUILD_DIR/branches_unrun.txt.
"""
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

LINE = re.compile(r"^\s*([^:]+):\s*(\d+)(-block\s+(\d+))?:?")
BRANCH = re.compile(r"^branch\s+(\d+)\s+(taken (\d+)|never executed)(.*)$")


def parse(gcov_dir, src_root):
    """Per source file of src, from the .gcov files: {(line, block, index in block): (taken, throw, exceptional)},
    and the lines that hold a block the normal path reaches."""
    result = {}
    normal = {}
    for name in os.listdir(gcov_dir):
        if not name.endswith(".gcov"):
            continue
        text = open(os.path.join(gcov_dir, name), encoding="utf-8", errors="replace").read().split("\n")
        if not text or "Source:" not in text[0]:
            continue
        source = text[0].split("Source:", 1)[1].strip()
        if not source.startswith(src_root):
            continue
        entries = result.setdefault(source[len(src_root):], {})
        normal_lines = normal.setdefault(source[len(src_root):], set())
        line = block = 0
        exceptional = False
        index = 0
        for row in text[1:]:
            if row.startswith("branch"):
                m = BRANCH.match(row)
                if not m:
                    continue
                taken = int(m.group(3)) if m.group(3) else 0
                key = (line, block, index)
                index += 1
                old = entries.get(key)
                throw = "(throw)" in m.group(4)
                entries[key] = (max(taken, old[0]) if old else taken, throw or (old[1] if old else False), exceptional)
                continue
            if row.startswith(("call", "function", "------", "_")) or not row.strip():
                continue
            m = LINE.match(row)
            if not m:
                continue
            if m.group(3):
                block = int(m.group(4))
                exceptional = m.group(1).strip() == "$$$$$"
                if not exceptional:
                    normal_lines.add(line)
            else:
                line = int(m.group(2))
                block = -1
                exceptional = False
            index = 0
    return result, normal


def gcov(gcno, with_counts, src_root):
    """Runs gcov on one object in a folder of its own; without counts, on a copy of the graph alone."""
    with tempfile.TemporaryDirectory() as tmp:
        objdir = os.path.dirname(gcno)
        if not with_counts:
            objdir = os.path.join(tmp, "obj")
            os.mkdir(objdir)
            shutil.copy(gcno, objdir)
        out = os.path.join(tmp, "out")
        os.mkdir(out)
        subprocess.run(["gcov", "-a", "-b", "-c", "-p", "-o", objdir, os.path.join(objdir, os.path.basename(gcno))],
                       cwd=out, capture_output=True)
        return parse(out, src_root)


def measure(gcno, src_root):
    graph, normal = gcov(gcno, False, src_root)
    counted, _ = gcov(gcno, True, src_root)
    merged = {}
    for source, entries in counted.items():
        flags = graph.get(source, {})
        # A block only an exception reaches on a line that the normal path also runs is the clean-up of that line's
        # statement (or of the scope its brace closes). A line that only an exception reaches is a handler's own code
        # (a catch and what it does): its branches are behaviour a test should drive, and they stay counted.
        normal_lines = normal.get(source, set())
        merged[source] = {key: (taken, throw, flags.get(key, (0, False, False))[2] and key[0] in normal_lines)
                          for key, (taken, throw, _) in entries.items()}
    return merged


def main():
    root = os.path.abspath(sys.argv[1])
    build = os.path.abspath(sys.argv[2])
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else os.cpu_count()
    src_root = os.path.join(root, "src") + "/"
    objects = []
    for folder, _, files in os.walk(os.path.join(build, "src")):
        objects += [os.path.join(folder, f) for f in files if f.endswith(".gcno")
                    and os.path.exists(os.path.join(folder, f[:-5] + ".gcda"))]
    branches = collections.defaultdict(dict)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for part in pool.map(lambda o: measure(o, src_root), objects):
            for source, entries in part.items():
                into = branches[source]
                for key, (taken, throw, exceptional) in entries.items():
                    old = into.get(key)
                    into[key] = (max(taken, old[0]), throw or old[1], exceptional or old[2]) if old else (
                        taken, throw, exceptional)
    # Where tests could still go: per file, each line with a branch no test took that is not exception clean-up.
    unrun = []
    for source in sorted(branches):
        per_line = collections.defaultdict(lambda: [0, 0])
        for (line, _, _), (taken, throw, exceptional) in branches[source].items():
            if throw or exceptional:
                continue
            per_line[line][0] += 1
            per_line[line][1] += taken == 0
        unrun += [f"src/{source}:{line} {n[1]} of {n[0]} not taken" for line, n in sorted(per_line.items()) if n[1]]
    open(os.path.join(build, "branches_unrun.txt"), "w").write("\n".join(unrun) + "\n")
    folders = collections.defaultdict(lambda: [0, 0, 0, 0])
    for source, entries in branches.items():
        parts = source.split("/")
        folder = "/".join(parts[0:2]) if parts[0] == "platform" else parts[0]
        c = folders[folder]
        for taken, throw, exceptional in entries.values():
            if throw:
                continue
            c[0] += 1
            c[1] += taken > 0
            if not exceptional:
                c[2] += 1
                c[3] += taken > 0

    def pct(done, total):
        return f"{100.0 * done / total:5.1f} %" if total else "    —  "

    lines = [f"{'folder':<20} {'every branch gcov lists':>26} {'beside exception clean-up':>30}"]
    ranked = sorted(folders, key=lambda f: (folders[f][3] / folders[f][2] if folders[f][2] else 1.0, f))
    for folder in ranked:
        c = folders[folder]
        lines.append(f"{folder:<20} {pct(c[1], c[0]):>9} {c[1]:>7} of {c[0]:<6} {pct(c[3], c[2]):>11} {c[3]:>7} of {c[2]:<6}")
    total = [sum(c[i] for c in folders.values()) for i in range(4)]
    lines.append(f"{'src (all)':<20} {pct(total[1], total[0]):>9} {total[1]:>7} of {total[0]:<6} "
                 f"{pct(total[3], total[2]):>11} {total[3]:>7} of {total[2]:<6}")
    text = "\n".join(lines)
    print(text)
    open(os.path.join(build, "branches.txt"), "w").write(text + "\n")


if __name__ == "__main__":
    main()
