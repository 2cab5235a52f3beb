"""What the two screen-reader probes share: checks that count their failures, a wait that pumps the
AT-SPI events, an object's descendants, the default F and its slope, and numbers as the program
says them."""
import re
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


# A number as the program says it. Written as Open JTalk reads a decimal, so that no symbol table can
# split it: an integer in digits ("2", "100000"); a decimal as its whole part in digits, a last digit 2
# or 5 said ニー or ゴー after the digits before it and a 0 ("10ニー" is 12, "ニー" 2), 0 said レー;
# then 点 and each fraction digit in katakana, a lone fraction digit 2 or 5 said ニ or ゴ ("レー点ゴ" is
# 0.5). "マイナス " before a negative one. Also the digits as written before ("マイナス 2.5", the point '.'
# or ','), so that both forms are read.
KANA_DIGITS = {'ゼロ': '0', 'イチ': '1', 'ニー': '2', 'サン': '3', 'ヨン': '4', 'ゴー': '5', 'ロク': '6', 'ナナ': '7',
               'ハチ': '8', 'キュー': '9'}
_kana = '|'.join(KANA_DIGITS)
_whole = r'(?:(?:[0-9]*0)?(?:ニー|ゴー)|[0-9]+|レー)'
_fraction = rf'(?:(?:{_kana})+|ニ|ゴ)'
SPOKEN = rf'((?:マイナス )?(?:{_whole}点{_fraction}|[0-9]+(?:[.,][0-9]+)?))'


def decimal(spoken):
    """The number SPOKEN (a match of SPOKEN) in plain decimal, digit for digit: "-2.29"."""
    sign = '-' if spoken.startswith('マイナス ') else ''
    number = spoken.removeprefix('マイナス ')
    if '点' not in number:
        return sign + number.replace(',', '.')
    whole, fraction = number.split('点')
    if whole == 'レー':
        whole = '0'
    elif whole.endswith(('ニー', 'ゴー')):
        whole = whole[:-3] + ('2' if whole.endswith('ニー') else '5')  # the 0 before it stood for this digit
    digits = dict(KANA_DIGITS, ニ='2', ゴ='5')
    return sign + whole + '.' + ''.join(digits[kana] for kana in re.findall(rf'{_kana}|ニ|ゴ', fraction))


def value(spoken):
    return float(decimal(spoken))
