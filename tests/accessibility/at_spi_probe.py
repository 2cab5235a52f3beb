"""Velkari as a screen reader meets it, through AT-SPI: starts the program, walks its tree, reads the
graph's description and runs a walk through the buttons' press action. Prints ok/FAIL lines; exits 1
on any failure. Run inside a D-Bus session with an X display:
    at_spi_probe.py PROGRAM
"""
import math
import os
import re
import subprocess
import sys
import time

import pyatspi

from reader_tools import F, check, descendants, f, finish, value, wait_for
from reader_tools import SPOKEN as NUMBER


def find(root, **want):
    for node in descendants(root):
        if all(getattr(node, key) == value if key == 'name' else node.getRole() == value
               for key, value in want.items()):
            return node
    return None


# Qt sends the changed object, not its new description, so a reader asks for it, as the probe does;
# the handler only counts.
heard = 0


def on_description(event):
    global heard
    heard += 1


def press(button, name):
    if not check(f'the button is named {name}', button.name == name, button.name):
        return False
    action = button.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if not check(f'{name} offers the press action', 'press' in names, names):
        return False
    return action.doAction(names.index('press'))


# Numbers are said rounded to 5 significant digits and 6 places: close within that rounding.
def close(a, b):
    return math.isclose(a, b, rel_tol=1e-4, abs_tol=1e-6)


CURSOR = re.compile(rf'カーソルは x = {NUMBER} にあります 元の関数 F の値は {NUMBER} 傾き つまり 導関数 f の値は {NUMBER} です')


def main():
    pyatspi.Registry.registerEventListener(on_description, 'object:property-change:accessible-description')
    program = subprocess.Popen([sys.argv[1]], env=dict(os.environ, QT_QPA_PLATFORM='xcb',
                                                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1'))
    try:
        def application():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == program.pid:
                    return app
            return None
        app = wait_for(application, 20)
        if not check('the program joins the AT-SPI tree', app is not None):
            return
        graph = wait_for(lambda: find(app, name='グラフ', role=pyatspi.ROLE_CHART), 20)
        if not check('a chart named グラフ', graph is not None):
            return
        check_tree(app)
        check_view(app, graph)
        check_walk(app, graph)
    finally:
        program.terminate()
        program.wait(10)


def check_tree(app):
    window = app[0]
    check('the window is a frame named Velkari', (window.getRole(), window.name) == (pyatspi.ROLE_FRAME, 'Velkari'),
          (window.getRoleName(), window.name))
    nodes = list(descendants(app))
    focusable = [n for n in nodes if n.getState().contains(pyatspi.STATE_FOCUSABLE)]
    check('18 focusable objects', len(focusable) == 18, len(focusable))
    unnamed = [n.getRoleName() for n in focusable if not n.name.strip()]
    check('every focusable object has a name', not unnamed, unnamed)
    roleless = [n.name for n in focusable if n.getRole() in (pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN,
                                                              pyatspi.ROLE_FILLER)]
    check('every focusable object has a role', not roleless, roleless)
    names = [n.name for n in focusable]
    check('no two focusable objects share a name', len(set(names)) == len(names), names)
    pieces = [n.name for n in nodes if n.name in ('■', '(', ')', '×', '2', '3', '4')]
    check('no piece of a drawn formula stands alone', not pieces, pieces)


def check_view(app, graph):
    text = graph.description
    said = re.search(r'元の関数 F は \(1 x の 4 乗 プラス 1 x の 3 乗 マイナス 9 x の 2 乗 マイナス 9 x プラス 0\) かける '
                     + NUMBER, text)
    check('the description says F in words: powers said, signs folded into the operators',
          said and value(said.group(1)) == 0.1, text)
    ranges = re.search(rf'x が {NUMBER} から {NUMBER} まで y が {NUMBER} から {NUMBER} まで', text)
    zoom = re.search(r'1 単位あたり ([0-9]+) ピクセル', text)
    if not check('the description gives the ranges and the zoom', ranges and zoom, text):
        return
    left, right, bottom, top = map(value, ranges.groups())
    scale = int(zoom.group(1))
    bar = find(app, role=pyatspi.ROLE_SLIDER)
    check('the track bar reads the zoom in pixels per unit', bar.queryValue().currentValue == scale,
          f'{bar.queryValue().currentValue} against {scale}')
    # The picture's own size on the screen: the ranges span it, the origin at its centre pixel.
    extents = graph.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    w, h = extents.width, extents.height
    check('x spans the graph width', close((right - left) * scale, w), f'{left}..{right} at {scale} in {w}')
    check('y spans the graph height', close((top - bottom) * scale, h), f'{bottom}..{top} at {scale} in {h}')
    check('x = 0 at the centre column', close(left, -(w // 2) / scale), left)
    check('y = 0 at the centre row', close(top, (h // 2) / scale), top)
    check('before a walk, the description says how to start one', '実行 ボタンで歩みが始まります' in text, text)
    # A reader sets the zoom in pixels per unit too: 100 is the bar's position 50.
    bar.queryValue().currentValue = 100
    check('the zoom set through the track bar reaches the graph',
          wait_for(lambda: '1 単位あたり 100 ピクセル' in graph.description, 10), graph.description)


def check_walk(app, graph):
    global heard
    left = value(re.search(rf'x が {NUMBER} から', graph.description).group(1))
    heard = 0
    # Found before the walk: while it runs, each question waits for a step to end.
    run, stop = find(app, name='実行', role=pyatspi.ROLE_PUSH_BUTTON), find(app, name='停止', role=pyatspi.ROLE_PUSH_BUTTON)
    press(run, '実行')
    # The program answers between two steps of the walk, so each reading finds the cursor at rest.
    readings = []

    def four_rests():
        text = graph.description
        if '実行中' in text and CURSOR.search(text) and text not in readings:
            readings.append(text)
        return len(readings) >= 4
    wait_for(four_rests, 30)
    rests = [tuple(map(value, CURSOR.search(t).groups())) for t in readings]
    if not check('a running walk is read coming to rest', len(rests) >= 4, readings):
        return
    check('each rest is announced', heard >= len(rests), f'{heard} events for {len(rests)} rests')
    xs = [x for x, _, _ in rests]
    # Each rest lies a whole number of advances past the left edge and past the rest before it.
    advances = [(b - a) / 0.1 for a, b in zip([left] + xs, xs)]
    check('x grows by steps of 0.1, said as the decimal', all(n > 0.5 and abs(n - round(n)) < 1e-3 for n in advances), xs)
    check('F and the slope are those at the cursor',
          all(close(y, F(x)) and close(s, f(x)) for x, y, s in rests), rests)

    press(stop, '停止')
    check('Stop pauses the walk', wait_for(lambda: '一時停止中' in graph.description, 10), graph.description)
    paused = CURSOR.search(graph.description)
    time.sleep(1)
    check('a paused walk stays', CURSOR.search(graph.description).groups() == paused.groups())
    press(stop, '続行')  # renamed
    check('Continue runs the walk on',
          wait_for(lambda: (m := CURSOR.search(graph.description)) and value(m.group(1)) > value(paused.group(1))
                   and '実行中' in graph.description, 10), graph.description)


main()
finish()
