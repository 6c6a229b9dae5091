#!/usr/bin/env bash
# Builds and runs every test program on a real X server, as a user's desktop shows the windows: each program on an
# X server of its own (Xvfb, 1280 × 1024) with a window manager (openbox) that frames, places and activates the
# windows, and the xcb platform rather than the offscreen one that scripts/test.sh uses. ctest's own runs set the
# offscreen platform for each test, so this runs the programs itself, JOBS at once (4 unless set); the arguments
# are regular expressions of the test names to run (all when none). A program's output is kept in
# $BUILD_DIR/test-x/NAME.log.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/deps.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/build.sh" Release
mkdir -p "$BUILD_DIR/test-x"
(cd "$BUILD_DIR" && ctest --show-only=json-v1) >"$BUILD_DIR/test-x/tests.json"
exec python3 - "$BUILD_DIR" "${JOBS:-4}" "$@" <<'EOF'
import concurrent.futures, json, os, re, subprocess, sys, time

build, jobs, patterns = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
tests = json.load(open(os.path.join(build, 'test-x', 'tests.json')))['tests']
tests = [t for t in tests if not patterns or any(re.search(p, t['name']) for p in patterns)]


def x_server():
    # The server picks a display number no other server holds and writes it to the pipe once it listens.
    read, write = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write,))
    os.close(write)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    if not number:
        server.wait()
        raise RuntimeError('Xvfb did not start')
    return int(number), server


def run(test):
    props = {p['name']: p['value'] for p in test.get('properties', [])}
    env = dict(os.environ)
    env.update(v.split('=', 1) for v in props.get('ENVIRONMENT', []))
    env['QT_QPA_PLATFORM'] = 'xcb'
    n, server = x_server()
    env['DISPLAY'] = ':%d' % n
    wm = subprocess.Popen(['openbox'], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # The window manager is up once it has named itself on the root window.
        for _ in range(100):
            probe = subprocess.run(['xprop', '-root', '_NET_SUPPORTING_WM_CHECK'], env=env, capture_output=True,
                                   text=True)
            if 'window id' in probe.stdout:
                break
            time.sleep(0.05)
        started = time.time()
        with open(os.path.join(build, 'test-x', test['name'] + '.log'), 'w') as log:
            code = subprocess.run(test['command'], cwd=props.get('WORKING_DIRECTORY'), env=env, stdout=log,
                                  stderr=subprocess.STDOUT).returncode
        return test['name'], code, time.time() - started
    finally:
        wm.terminate()
        wm.wait()
        server.terminate()
        server.wait()


failed = []
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for name, code, took in pool.map(run, tests):
        print('%-40s %s  %.1f s' % (name, 'Passed' if code == 0 else 'FAILED (%d)' % code, took), flush=True)
        if code != 0:
            failed.append(name)
print('%d of %d passed on a real X server%s' % (len(tests) - len(failed), len(tests),
                                               '; failed: ' + ' '.join(failed) if failed else ''))
sys.exit(1 if failed else 0)
EOF
