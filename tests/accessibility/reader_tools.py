"""What the two screen-reader probes share: checks that count their failures, a wait that pumps the
AT-SPI events, an object's descendants, the default F and its slope, and numbers as the program
says them."""
import sys
import time

from gi.repository import GLib

failures = 0


def check(what, ok, detail=''):
    global failures
    print(('ok: ' if ok else 'FAIL: ') + what + (f' ({detail})' if detail and not ok else ''))
    if not ok:
        failures += 1
    return ok


def finish():
    print(f'{failures} failed' if failures else 'all passed')
    sys.exit(1 if failures else 0)


# Events arrive through GLib's main context: pump it while waiting.
def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while GLib.MainContext.default().iteration(False):
            pass
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


# The default F = (x⁴ + x³ - 9x² - 9x) × 0.1 and its slope f = F', by plain powers.
def F(x):
    return (x ** 4 + x ** 3 - 9 * x ** 2 - 9 * x) * 0.1


def f(x):
    return (4 * x ** 3 + 3 * x ** 2 - 18 * x - 9) * 0.1


# A number as the program says it: "マイナス 2.5", the separator '.' or ','.
SPOKEN = r'((?:マイナス )?[0-9]+(?:[.,][0-9]+)?)'


def value(spoken):
    number = float(spoken.removeprefix('マイナス ').replace(',', '.'))
    return -number if spoken.startswith('マイナス ') else number
