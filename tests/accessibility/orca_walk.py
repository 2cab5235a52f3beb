"""Velkari heard through Orca: starts Orca with a debug log, then the program under a Japanese locale,
and runs a walk through the buttons' press action only (Run, Stop, Continue), as Orca's command that
clicks the object under review does. What Orca said is read from its debug log (the SPEECH OUTPUT
lines) and checked against the default F worked out here. Prints ok/FAIL lines; exits 1 on a failure,
77 when Orca cannot start. Run inside a D-Bus session with an X display:
    orca_walk.py PROGRAM SCRATCH_DIR [LOCPATH]
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

import pyatspi

from reader_tools import SPOKEN, check, descendants, f, finish, value, wait_for

program, scratch = sys.argv[1], sys.argv[2]
locpath = sys.argv[3] if len(sys.argv) > 3 else ''


def application(name=None, pid=None):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        if (pid is not None and app.get_process_id() == pid) or (name is not None and app.name == name):
            return app
    return None


def turning_points(left, right):
    """Where f changes sign in (left, right): a fine grid, then bisection. A maximum where f goes from
    + to -."""
    points, n = [], 20000
    xs = [left + (right - left) * i / n for i in range(n + 1)]
    for a, b in zip(xs, xs[1:]):
        if f(a) * f(b) < 0:
            lo, hi = a, b
            for _ in range(80):
                mid = (lo + hi) / 2
                if f(lo) * f(mid) <= 0:
                    hi = mid
                else:
                    lo = mid
            points.append(((lo + hi) / 2, '極大' if f(a) > 0 else '極小'))
    return points


def significant_digits(number):
    number = number.replace(',', '.')
    if '.' in number:
        whole, fraction = number.split('.')
        return len((whole + fraction).lstrip('0'))
    return len(number.lstrip('0').rstrip('0'))


def press(button):
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    return action.doAction(names.index('press'))


def start_orca(env, log):
    orca = subprocess.Popen(['orca', '--replace', '--debug-file=' + log], env=env,
                            stdout=open(os.path.join(scratch, 'orca.out'), 'w'), stderr=subprocess.STDOUT)
    # Orca is ready when it is an application on the desktop, as a GTK program is.
    if wait_for(lambda: orca.poll() is not None or application(name='orca'), 60) and orca.poll() is None:
        return orca
    output = open(os.path.join(scratch, 'orca.out'), errors='replace').read()[-2000:]
    print('SKIPPED: Orca could not start here; its output:\n' + output)
    orca.kill()
    sys.exit(77)


def stop(process):
    # Orca writes its log on its way out: a signal it handles, then time to say goodbye.
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(10)


def main():
    home = os.path.join(scratch, 'home')
    os.makedirs(home)
    # Orca's settings start fresh in a home of its own.
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + '/.config', XDG_DATA_HOME=home + '/.local/share',
               XDG_CACHE_HOME=home + '/.cache', LC_ALL='C.UTF-8')
    log = os.path.join(scratch, 'orca.log')
    orca = start_orca(env, log)
    # Accessibility on because a screen reader runs, as on a desktop: nothing forces it.
    program_env = dict(env, QT_QPA_PLATFORM='xcb', LC_ALL='ja_JP.UTF-8', LANG='ja_JP.UTF-8')
    if locpath:
        program_env['LOCPATH'] = locpath
    velkari = subprocess.Popen([program], env=program_env)
    try:
        walk(velkari)
    finally:
        velkari.terminate()
        velkari.wait(10)
        stop(orca)
    keep = os.environ.get('ORCA_LOG_KEEP')
    if keep:
        shutil.copyfile(log, keep)
    heard([line for line in open(log, encoding='utf-8', errors='replace')
           if ' - SPEECH OUTPUT: ' in line])


graph_range = None
pause_x = None
names = []


def walk(velkari):
    global graph_range, pause_x
    app = wait_for(lambda: application(pid=velkari.pid), 30)
    if not check('the program joins the AT-SPI tree', app is not None):
        return
    graph = wait_for(lambda: next((n for n in descendants(app) if n.getRoleName() == 'chart'), None), 30)
    run = wait_for(lambda: next((n for n in descendants(app) if n.name == '実行'), None), 30)
    stop_button = next((n for n in descendants(app) if n.name == '停止'), None)
    if not check('the graph and the buttons Run and Stop are found', graph and run and stop_button):
        return
    names.extend(n.name for n in descendants(app) if n.name)
    found = re.search(rf'表示範囲は x が {SPOKEN} から {SPOKEN} まで', graph.description)
    if check('the description gives the range of x in words', found, graph.description):
        graph_range = value(found.group(1)), value(found.group(2))

    press(run)
    time.sleep(8)  # running, as a student listens
    press(stop_button)
    paused = wait_for(lambda: '一時停止中' in graph.description and graph.description, 20)
    at = paused and re.search(rf'カーソルは x = {SPOKEN} にあります', paused)
    if check('the walk pauses, the cursor said in words', at, graph.description):
        pause_x = value(at.group(1))
    time.sleep(3)
    press(stop_button)  # now 続行
    check('the walk ends at the right edge', wait_for(lambda: '右端で終わりました' in graph.description, 400),
          graph.description)
    time.sleep(3)  # the last words


def heard(lines):
    said = [re.search(r"SPEECH OUTPUT: '(.*?)'(?=\{|\s*$)", line).group(1) for line in lines]
    for text in said:
        print('  heard: ' + text)
    everything = said + names
    check('no "+ -" is said', not [t for t in everything if re.search(r'[+＋]\s*[-−]', t)])
    check('no exponent notation is said', not [t for t in everything if re.search(r'[0-9][eE][+-]?[0-9]', t)])
    long_numbers = [n for t in everything for n in re.findall(r'[0-9]+(?:[.,][0-9]+)?', t)
                    if significant_digits(n) > 5]
    check('no number is said with more than 5 significant digits', not long_numbers, long_numbers)
    folded = {}
    for name in names:
        folded.setdefault(name.casefold(), set()).add(name)
    check('no two names differ only by letter case', all(len(v) == 1 for v in folded.values()),
          [sorted(v) for v in folded.values() if len(v) > 1])

    start = next((i for i, t in enumerate(said) if '歩みを始めます' in t), None)
    pause = next((i for i, t in enumerate(said) if '一時停止しました' in t), None)
    resume = next((i for i, t in enumerate(said) if 'から続けます' in t), None)
    end = next((i for i, t in enumerate(said) if '歩みが終わりました' in t), None)
    check('the start is heard', start is not None, said)
    check('the pause is heard', pause is not None, said)
    check('the continuation is heard', resume is not None, said)
    check('the end is heard', end is not None, said)
    if None in (start, pause, resume, end) or graph_range is None:
        return

    # While it runs: where the cursor is, each text after the one before.
    where = [value(m.group(1)) for t in said[start:pause]
             if (m := re.search(rf'x (?:=|がおよそ) {SPOKEN}', t))]
    check('the walk is heard while running, x increasing',
          len(where) >= 2 and all(a < b for a, b in zip(where, where[1:])), where)
    units = [value(m.group(1)) for t in said for m in re.finditer(rf'x = {SPOKEN}。', t)]
    check('a whole unit of x is heard with F and the slope', units and all(u == round(u) for u in units), units)
    at = re.search(rf'x = {SPOKEN} で一時停止', said[pause])
    check('the pause is heard at the x where the cursor stands', at and pause_x is not None
          and value(at.group(1)) == pause_x, (said[pause], pause_x))

    # Every turning point of F the walk passes, at the x where f crosses the axis.
    left, right = graph_range
    told = [(value(m.group(1)), m.group(2)) for t in said
            for m in re.finditer(rf'x がおよそ {SPOKEN} で元の関数 F が(極大|極小)', t)]
    expected = turning_points(left, right)
    check('F turns somewhere in view', expected, graph_range)
    for root, kind in expected:
        check(f'the {kind} of F near x = {root:.4f} is heard there',
              any(abs(x - root) <= 0.01 and k == kind for x, k in told), told)
    check('no turning point is heard that F does not have', len(told) == len(expected), told)


main()
finish()
