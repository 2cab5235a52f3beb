"""Velkari heard through Orca: starts Orca with a debug log, then the program under a Japanese locale,
checks that its window is the active one (orca_test.sh runs a window manager), and runs a walk by
clicking Run, Stop and Continue with the pointer (XTest), as Orca's own click command does; each time
the voice has finished what it was saying, as a student who listens. What reached the voice, when, and
exactly as the voice got it is read from speech-dispatcher (its log and the texts its module kept;
started by orca_test.sh with Open JTalk, a voice that takes real time), what Orca said and which clicks
it saw from its debug log, when each text was shown from the notifications' showing events; all checked
against the default F worked out here, and every number of a text against Open JTalk's own reading of
it. Prints ok/FAIL lines and the walk's table (text, what the voice got, its phonemes for each number,
shown, spoken from - to, in seconds after Run); exits 1 on a failure, 77 when Orca cannot start. Run
inside a D-Bus session with an X display:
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

from open_jtalk_reading import SYMBOL_WORDS, number_run, phonemes, reading, spelled
from reader_tools import SPOKEN, check, decimal, descendants, f, finish, value, wait_for
from speech_log import SpeechLog, messages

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
    """Of a plain decimal ("-0.049")."""
    whole, _, fraction = number.lstrip('-').partition('.')
    if fraction:
        return len((whole + fraction).lstrip('0'))
    return len(whole.lstrip('0').rstrip('0'))


def centre(button):
    """The button's centre on the screen, asked before the walk: while it runs, each question waits
    for a step to end."""
    box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def press(point):
    """A pointer click at POINT through XTest, as Orca's click command makes one: Orca sees it and
    stops what it is saying, as on a desktop. The button is held 150 ms, as a hand holds it: the
    AT-SPI registry finds a button by asking for the pointer's state every 100 ms at rest, and misses
    a press and release that fall between two asks. Returns when the button came up: the click is
    made, and the program told."""
    subprocess.run(['xdotool', 'mousemove', str(point[0]), str(point[1])], check=True)
    clicks.append(time.time())
    subprocess.run(['xdotool', 'mousedown', '1', 'sleep', '0.15', 'mouseup', '1'], check=True)
    return time.time()


clicks = []


def active_window_pid():
    """The process of the window manager's active window, None when there is none."""
    root = subprocess.run(['xprop', '-root', '_NET_ACTIVE_WINDOW'], capture_output=True, text=True).stdout
    window = re.search(r'window id # (0x[0-9a-f]+)', root)
    if not window or int(window.group(1), 16) == 0:
        return None
    owner = subprocess.run(['xprop', '-id', window.group(1), '_NET_WM_PID'], capture_output=True, text=True).stdout
    pid = re.search(r'= (\d+)', owner)
    return int(pid.group(1)) if pid else None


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
    spoken = messages(speech_log, handed_folder)
    # What Orca meant to say, unless its log lost lines that the voice did say: then the voice's own
    # log, the same texts in the same order, stands in.
    missing = [m.text for m in spoken if m.text not in said]
    if missing:
        print('  Orca\'s log lacks what the voice said (%s): the voice\'s log stands in' % missing)
        said = [m.text for m in spoken]
    clicks_seen(log)
    heard(said)
    rows = walk_rows(texts, spoken)
    if in_time(rows, spoken):
        print_table(rows, numbers_heard(rows))


def clicks_seen(log):
    """Each click reached Orca as a pointer button press (within 3 s; its log tells the time of day
    only)."""
    seen = [int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
            for line in open(log, encoding='utf-8', errors='replace')
            if (m := re.match(r'(\d\d):(\d\d):(\d\d\.\d+) - .*\bmouse:button:1p', line))]

    def of_day(when):
        t = time.localtime(when)
        return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec + when % 1
    unseen = [round(when - moments['run'], 1) for when in clicks
              if not any(0 <= (at - of_day(when)) % 86400 <= 3 for at in seen)]
    check('Orca sees each click of the pointer', clicks and not unseen, f'clicks at {unseen} s unseen')


speech_log = os.path.join(scratch, 'speech', 'speech-dispatcher.log')
handed_folder = os.path.join(scratch, 'speech', 'handed')
speech = SpeechLog(speech_log)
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
    # On a desktop the window a program opens is the active one, and Orca reads its focus changes.
    check("the program's window is the active one", wait_for(lambda: active_window_pid() == velkari.pid, 20),
          f'the active window is of process {active_window_pid()}, the program is {velkari.pid}')
    names.extend(n.name for n in descendants(app) if n.name)
    found = re.search(rf'表示範囲は x が {SPOKEN} から {SPOKEN} まで', graph.description)
    if check('the description gives the range of x in words', found, graph.description):
        graph_range = value(found.group(1)), value(found.group(2))
    run_at, stop_at = centre(run), centre(stop_button)
    # A student presses Run once Orca has finished greeting.
    wait_for(lambda: speech.quiet() and speech.said, 30)
    listen(30)

    moments['run'] = press(run_at)
    # Running, as a student listens: to the start and the first turning point, then pauses.
    wait_for(lambda: any(('極大' in m.text or '極小' in m.text) and m.queued >= moments['run']
                         for m in speech.follow().said), 60)
    listen(20)
    moments['stop'] = press(stop_at)
    paused = wait_for(lambda: '一時停止中' in graph.description and graph.description, 20)
    at = paused and re.search(rf'カーソルは x = {SPOKEN} にあります', paused)
    if check('the walk pauses, the cursor said in words', at, graph.description):
        pause_x = value(at.group(1))
    pump(3)
    listen(20)
    moments['continue'] = press(stop_at)  # now 続行
    check('the walk ends at the right edge', wait_for(lambda: '右端で終わりました' in graph.description, 400),
          graph.description)
    pump(3)
    listen(30)  # the last words


def listen(at_most):
    """Waits, taking the AT-SPI events meanwhile, until the voice has said all it had and been silent
    for a second, as a student who listens before pressing: a click stops Orca's speech."""
    since = []

    def silent():
        if not speech.quiet():
            since.clear()
            return False
        since[:] = since or [time.monotonic()]
        return time.monotonic() - since[0] >= 1
    wait_for(silent, at_most)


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


def kind_of(text):
    if '始めます' in text:
        return 'start'
    if re.search(r'で(?:一時)?停止', text):
        return 'pause'
    if re.search(r'続けます|続行します', text):
        return 'continue'
    if '終わりました' in text:
        return 'end'
    if '極大' in text or '極小' in text:
        return 'turn'
    return 'routine'


def walk_rows(texts, said):
    """Each text shown, when, and the message of the voice that said it (None if none did)."""
    rows, free = [], list(said)
    for when, text in texts:
        match = next((s for s in free if text and text.replace(' ', '') in s.text.replace(' ', '')), None)
        if match:
            free.remove(match)
        rows.append((text, when, match))
    return rows


def in_time(rows, said):
    """Every text shown reaches the voice, in time and whole: the pause and the continuation begin
    within 1 s of their press, the start within 2 s of its press, the rest within 2 s of being shown;
    none is cut off; and the speech of the walk ends within 3 s of the walk's end."""
    run = moments.get('run')
    if not check('the walk was timed', run and rows and said, (run, len(rows), len(said))):
        return False
    for s in said:
        print(f'  voiced: {s.queued - run:.1f} queued, ' + (f'{s.begun - run:.1f}' if s.begun else '-') + ' - '
              + (f'{s.ended - run:.1f}' if s.ended else '-') + (' cut off' if s.cut else '') + ': ' + s.text)
    lost = [text for text, _, match in rows if not match or match.begun is None]
    check('every announcement reaches the voice', not lost, lost)
    check('no announcement is cut off', not [t for t, _, m in rows if m and m.cut],
          [t + (' (by a click)' if by_click(m) else '') for t, _, m in rows if m and m.cut])
    press = {'start': moments.get('run'), 'pause': moments.get('stop'), 'continue': moments.get('continue')}

    def late(kinds, seconds):
        return [(text, round(match.begun - press.get(kind_of(text), when), 1)) for text, when, match in rows
                if kind_of(text) in kinds and match and match.begun is not None
                and match.begun - press.get(kind_of(text), when) > seconds]
    check('the start, each turning point, the end and the rest begin to be spoken within 2 s of their moment',
          not (slow := late(('start', 'turn', 'end', 'routine'), 2)), slow)
    check('the pause and the continuation begin to be spoken within 1 s of the press',
          not (slow := late(('pause', 'continue'), 1)), slow)
    ends = [when for text, when, _ in rows if kind_of(text) == 'end']
    # The walk's speech: what was queued until its end was shown (a focus moving there with it).
    walk_speech = [s for s in said if ends and run <= s.queued <= ends[-1] + 1]
    unended = [s.text for s in walk_speech if s.ended is None]
    last = max((s.ended for s in walk_speech if s.ended), default=None)
    check('the speech of the walk ends within 3 s of its end', ends and last and not unended and last - ends[-1] <= 3,
          f'ended {last - ends[-1]:.1f} s after the end was shown' if ends and last and not unended
          else f'end shown: {bool(ends)}, never ended: {unended}')
    return True


def by_click(message):
    """Whether MESSAGE was cut off by Orca stopping its speech at a click (within 1 s of it)."""
    return message.cut and any(0 <= message.ended - when <= 1 for when in clicks)


def numbers_heard(rows):
    """Each number of a text as the voice read what it was handed (Open JTalk's phonemes) holds the
    phonemes of that number written alone, in plain decimal; and no punctuation was turned into a
    word on the way. Returns, for each row, the voice's phonemes for its numbers."""
    cells, misread, symbols = [], [], []
    for text, _, match in rows:
        if not match or not match.handed:
            cells.append('')
            continue
        said = reading(match.handed)
        parts = []
        for number in [decimal(m.group(1)).lstrip('-') for m in re.finditer(SPOKEN, text)]:
            span = number_run(said, number)
            if span:
                parts.append(f'{number}: {spelled(said[span[0]:span[1]])}')
            else:
                parts.append(f'{number}: not read as {spelled(phonemes(number))}, but {spelled(said)}')
                misread.append((number, ' / '.join(match.handed).strip()))
        cells.append('; '.join(parts))
        if (words := [w.strip() for piece in match.handed for w in SYMBOL_WORDS.findall(piece)]):
            symbols.append((' / '.join(match.handed).strip(), words))
    check('every number of a text is heard as the number it is (Open JTalk reads the text the voice got)',
          not misread, misread)
    check('no punctuation reaches the voice as a word (マル, テン, ピリオド, ドット, ナカテン)', not symbols, symbols)
    return cells


def print_table(rows, readings):
    run = moments['run']
    table = ['| text | what the voice got | its phonemes for the number | shown | heard from – to |',
             '|---|---|---|---|---|']
    for (text, when, match), phonemes_cell in zip(rows, readings):
        got = ' / '.join(match.handed).strip() if match and match.handed else ''
        heard_at = 'never reached speech' if not match or match.begun is None else \
            f'{match.begun - run:.1f} – ' + (f'{match.ended - run:.1f}' if match.ended else '?') + \
            (' (cut off by a click)' if by_click(match) else ' (cut off)' if match.cut else '')
        table.append(f'| {text} | {got} | {phonemes_cell} | {when - run:.1f} | {heard_at} |')
    print('\n'.join(table))
    keep = os.environ.get('SPEECH_TABLE_KEEP')
    if keep:
        open(keep, 'w', encoding='utf-8').write('\n'.join(table) + '\n')


def heard(said):
    for text in said:
        print('  heard: ' + text)
    everything = said + names
    check('no "+ -" is said', not [t for t in everything if re.search(r'[+＋]\s*[-−]', t)])
    check('no exponent notation is said', not [t for t in everything if re.search(r'[0-9][eE][+-]?[0-9]', t)])
    long_numbers = [n for t in everything for n in (decimal(m.group(1)) for m in re.finditer(SPOKEN, t))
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

    # While it runs: where the cursor is, each text after the one before. A number ends where a word
    # follows, after a space or (as written before) a "、".
    way = '上り坂|下り坂|平ら'
    where = [value(m.group(1)) for t in said[start:pause]
             if (m := re.search(rf'{SPOKEN}(?: (?:から始め|で極|{way})|、)', t))]
    check('the walk is heard while running, x increasing',
          len(where) >= 2 and all(a < b for a, b in zip(where, where[1:])), where)
    units = [(value(m.group(1)), m.group(2)) for t in said for m in re.finditer(rf'{SPOKEN}[、 ]({way})', t)]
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
