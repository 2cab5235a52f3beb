"""Velkari heard through Orca: starts Orca with a debug log, then the program under a Japanese locale,
and runs a walk through the buttons' press action only (Run, Stop, Continue), as Orca's command that
clicks the object under review does. What reached the voice, and when, is read from speech-dispatcher's
log (SPEECH_LOG; started by orca_test.sh with a voice that takes real time), what Orca said from its
debug log, when each text was shown from the notifications' showing events; all checked against the
default F worked out here. Prints ok/FAIL lines and the walk's table (announcement, shown, spoken from
- to, in seconds after Run); exits 1 on a failure, 77 when Orca cannot start. Run inside a D-Bus
session with an X display:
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
from gi.repository import GLib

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


def pump(seconds):
    """Waits, taking the AT-SPI events meanwhile, so that each is timed when it comes."""
    wait_for(lambda: False, seconds)


# Each notification shown: when, and the object (asked for its name only after the walk, so that the
# test does not ask the program while the reader does).
shown = []


def on_showing(event):
    if event.detail1:
        shown.append((time.time(), event.source, event.source.name if os.environ.get('ASK_AT_ONCE') else None))


# From Qt 6.8 each text is an announcement of the status bar instead, the text in the event itself.
announced = []


def on_announcement(event):
    announced.append((time.time(), str(event.any_data)))


def stop(process):
    """Orca writes its log on its way out: a signal it handles, then time to say goodbye. False when
    it had to be killed, its last lines lost."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(30)
        return True
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(10)
        return False


def main():
    home = os.path.join(scratch, 'home')
    os.makedirs(home)
    # Orca's settings start fresh in a home of its own.
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + '/.config', XDG_DATA_HOME=home + '/.local/share',
               XDG_CACHE_HOME=home + '/.cache', LC_ALL='C.UTF-8')
    # Orca as a Japanese student runs it: in Japanese, so that it asks its voice for Japanese.
    if locpath:
        env.update(LOCPATH=locpath, LC_ALL='ja_JP.UTF-8', LANG='ja_JP.UTF-8')
    log = os.path.join(scratch, 'orca.log')
    orca = start_orca(env, log)
    # Accessibility on because a screen reader runs, as on a desktop: nothing forces it.
    program_env = dict(env, QT_QPA_PLATFORM='xcb', LC_ALL='ja_JP.UTF-8', LANG='ja_JP.UTF-8')
    if locpath:
        program_env['LOCPATH'] = locpath
    velkari = subprocess.Popen([program], env=program_env)
    pyatspi.Registry.registerEventListener(on_showing, 'object:state-changed:showing')
    pyatspi.Registry.registerEventListener(on_announcement, 'object:announcement')
    try:
        walk(velkari)
        texts = shown_texts()
    finally:
        velkari.terminate()
        velkari.wait(10)
        if not stop(orca):
            print('  Orca did not end within 30 s of being asked: killed, its log may lack its last lines')
    keep = os.environ.get('ORCA_LOG_KEEP')
    if keep:
        shutil.copyfile(log, keep)
    if os.environ.get('SPEECH_LOG_KEEP') and os.path.exists(speech_log):
        shutil.copyfile(speech_log, os.environ['SPEECH_LOG_KEEP'])
    # Orca 43 writes the voice right after the text, Orca 48 after a space: "'text' {'family': ...}".
    said = [m.group(1) for line in open(log, encoding='utf-8', errors='replace') if ' - SPEECH OUTPUT: ' in line
            if (m := re.search(r"SPEECH OUTPUT: '(.*?)'(?=\s*\{|\s*$)", line))]
    spoken = voiced(speech_log)
    # What Orca meant to say, unless its log lost lines that the voice did say: then the voice's own
    # log, the same texts in the same order, stands in.
    missing = [v[0] for v in spoken if v[0] not in said]
    if missing:
        print('  Orca\'s log lacks what the voice said (%s): the voice\'s log stands in' % missing)
        said = [v[0] for v in spoken]
    heard(said)
    in_time(texts, spoken)


speech_log = os.path.join(scratch, 'speech', 'speech-dispatcher.log')
graph_range = None
pause_x = None
names = []
moments = {}


def walk(velkari):
    global graph_range, pause_x
    app = wait_for(lambda: application(pid=velkari.pid), 30)
    if not check('the program joins the AT-SPI tree', app is not None):
        return
    graph = wait_for(lambda: next((n for n in descendants(app) if n.getRole() == pyatspi.ROLE_CHART), None), 30)
    run = wait_for(lambda: next((n for n in descendants(app) if n.name == '実行'), None), 30)
    stop_button = next((n for n in descendants(app) if n.name == '停止'), None)
    if not check('the graph and the buttons Run and Stop are found', graph and run and stop_button):
        return
    names.extend(n.name for n in descendants(app) if n.name)
    found = re.search(rf'表示範囲は x が {SPOKEN} から {SPOKEN} まで', graph.description)
    if check('the description gives the range of x in words', found, graph.description):
        graph_range = value(found.group(1)), value(found.group(2))
    # A student presses Run once Orca has finished greeting.
    wait_for(lambda: (said := voiced(speech_log)) and all(s[3] for s in said), 30)

    moments['run'] = time.time()
    press(run)
    pump(8)  # running, as a student listens
    moments['stop'] = time.time()
    press(stop_button)
    paused = wait_for(lambda: '一時停止中' in graph.description and graph.description, 20)
    at = paused and re.search(rf'カーソルは x = {SPOKEN} にあります', paused)
    if check('the walk pauses, the cursor said in words', at, graph.description):
        pause_x = value(at.group(1))
    pump(3)
    moments['continue'] = time.time()
    press(stop_button)  # now 続行
    check('the walk ends at the right edge', wait_for(lambda: '右端で終わりました' in graph.description, 400),
          graph.description)
    pump(8)  # the last words


def shown_texts():
    """The notifications shown, or the texts announced, during the walk: (when, text)."""
    texts = list(announced)
    for when, source, name in shown:
        try:
            if source.getRole() == pyatspi.ROLE_NOTIFICATION:
                texts.append((when, name or source.name))
        except Exception:  # gone since: nothing to tell of it
            texts.append((when, None))
    return sorted(texts, key=lambda t: t[0])


def voiced(path):
    """What the voice said, from speech-dispatcher's log: [text, queued, begun, ended, cut off], in the
    order said. Messages are handed to the voice in the order queued; a BEGIN, then an END or a STOP,
    belongs to the last one handed over."""
    stamp = re.compile(r'^\[\w+ (\w+ +\d+ [\d:]+ \d+) : (\d+)\]')
    queued, said, current = [], [], None
    for line in open(path, encoding='utf-8', errors='replace'):
        m = stamp.match(line)
        if not m:
            continue
        at = time.mktime(time.strptime(m.group(1), '%b %d %H:%M:%S %Y')) + int(m.group(2)) / 1e6
        if (q := re.search(r'Queueing message \|(.*)\| with priority', line)):
            text = re.sub(r'<[^>]*>', '', q.group(1))
            text = text.replace('&lt;', '<').replace('&gt;', '>').replace('&quot;', '"').replace('&apos;', "'")
            queued.append([text.replace('&amp;', '&'), at, None, None, False])
        elif 'Module speak!' in line and queued:
            current = queued.pop(0)
            said.append(current)
        elif current and '|701 BEGIN' in line:
            current[2] = at
        elif current and ('|702 END' in line or '|703 STOP' in line):
            current[3], current[4] = at, '703' in line
            current = None
    return said


def kind_of(text):
    if '始めます' in text:
        return 'start'
    if '停止' in text:
        return 'pause'
    if '続け' in text or '続行' in text:
        return 'continue'
    if '終わりました' in text:
        return 'end'
    if '極大' in text or '極小' in text:
        return 'turn'
    return 'routine'


def in_time(texts, said):
    """Every text shown reaches the voice, and in time: each begins within 2 s of its moment (the press
    for the start, the pause and the continuation; for the rest when it was shown), none is cut off,
    and the speech of the walk ends within 3 s of the walk's end."""
    run = moments.get('run')
    if not check('the walk was timed', run and texts and said, (run, len(texts), len(said))):
        return
    for text, queued, begun, ended, cut in said:
        print(f'  voiced: {queued - run:.1f} queued, ' + (f'{begun - run:.1f}' if begun else '-') + ' - '
              + (f'{ended - run:.1f}' if ended else '-') + (' cut off' if cut else '') + ': ' + text)
    rows, free = [], list(said)
    for when, text in texts:
        match = next((s for s in free if text and text.replace(' ', '') in s[0].replace(' ', '')), None)
        if match:
            free.remove(match)
        rows.append((text, when, match))
    table = ['| announcement | shown | spoken from - to |', '|---|---|---|']
    for text, when, match in rows:
        heard_at = 'never reached speech' if not match or match[2] is None else \
            f'{match[2] - run:.1f} - ' + (f'{match[3] - run:.1f}' if match[3] else '?') + (' (cut off)' if match[4] else '')
        table.append(f'| {text} | {when - run:.1f} | {heard_at} |')
    print('\n'.join(table))
    keep = os.environ.get('SPEECH_TABLE_KEEP')
    if keep:
        open(keep, 'w', encoding='utf-8').write('\n'.join(table) + '\n')
    lost = [text for text, _, match in rows if not match or match[2] is None]
    check('every announcement reaches the voice', not lost, lost)
    check('no announcement is cut off', not [t for t, _, m in rows if m and m[4]])
    press = {'start': moments.get('run'), 'pause': moments.get('stop'), 'continue': moments.get('continue')}
    late = [(text, round(match[2] - press.get(kind_of(text), when), 1)) for text, when, match in rows
            if match and match[2] is not None and match[2] - press.get(kind_of(text), when) > 2]
    check('every text begins to be spoken within 2 s of its moment', not late, late)
    ends = [when for text, when, _ in rows if kind_of(text) == 'end']
    last = max((s[3] for s in said if s[3]), default=None)
    check('the speech of the walk ends within 3 s of its end', ends and last and last - ends[-1] <= 3,
          (ends, last and ends and round(last - ends[-1], 1)))


def heard(said):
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

    start = next((i for i, t in enumerate(said) if kind_of(t) == 'start'), None)
    pause = next((i for i, t in enumerate(said) if kind_of(t) == 'pause'), None)
    resume = next((i for i, t in enumerate(said) if kind_of(t) == 'continue'), None)
    end = next((i for i, t in enumerate(said) if kind_of(t) == 'end'), None)
    check('the start is heard', start is not None, said)
    check('the pause is heard', pause is not None, said)
    check('the continuation is heard', resume is not None, said)
    check('the end is heard', end is not None, said)
    if None in (start, pause, resume, end) or graph_range is None:
        return

    # While it runs: where the cursor is, each text after the one before.
    where = [value(m.group(1)) for t in said[start:pause]
             if (m := re.search(rf'{SPOKEN} ?(?:から始め|で極|、)', t))]
    check('the walk is heard while running, x increasing',
          len(where) >= 2 and all(a < b for a, b in zip(where, where[1:])), where)
    units = [(value(m.group(1)), m.group(2)) for t in said for m in re.finditer(rf'{SPOKEN}、(上り坂|下り坂|平ら)', t)]
    check('a whole unit of x is heard with the way F goes there',
          units and all(u == round(u) and way == ('上り坂' if f(u) > 0 else '下り坂' if f(u) < 0 else '平ら')
                        for u, way in units), units)
    at = re.search(rf'{SPOKEN} で(?:一時)?停止', said[pause])
    check('the pause is heard at the x where the cursor stands', at and pause_x is not None
          and value(at.group(1)) == pause_x, (said[pause], pause_x))

    # Every turning point of F the walk passes, at the x where f crosses the axis.
    left, right = graph_range
    told = [(value(m.group(1)), m.group(2)) for t in said
            for m in re.finditer(rf'{SPOKEN} で(極大|極小)', t)]
    expected = turning_points(left, right)
    check('F turns somewhere in view', expected, graph_range)
    for root, kind in expected:
        check(f'the {kind} of F near x = {root:.4f} is heard there',
              any(abs(x - root) <= 0.01 and k == kind for x, k in told), told)
    check('no turning point is heard that F does not have', len(told) == len(expected), told)


main()
finish()
