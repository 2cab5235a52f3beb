"""How Debian's Japanese voice reads a text: Open JTalk's own phonemes for it, and whether a number
is read as the number it is, judged by Open JTalk alone (no reading of numbers worked out here)."""
import os
import re
import subprocess
import tempfile

DICTIONARY = '/var/lib/mecab/dic/open-jtalk/naist-jdic'
VOICE = '/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice'

# Open JTalk writes a devoiced vowel in capitals (the u of "masU"); heard, it is the same vowel.
VOICED = str.maketrans('AIUEO', 'aiueo')

# The words speech-dispatcher's symbol tables put for punctuation ("。" マル, "、" or "." テン, "."
# ピリオド or ドット, "・" ナカテン), as they stand in what the voice is handed. テン as a word of its
# own: a number's reading has the syllables t e N in it, its point written 点.
SYMBOL_WORDS = re.compile(r'(?:^|\s)(?:マル|テン)(?=\s|$|[、。])|ピリオド|ドット|ナカテン')

_read = {}


def phonemes(text):
    """Open JTalk's phonemes for TEXT, in order: the centre phoneme of each label it makes (the X of
    "…-X+…"), silence dropped, devoiced vowels as voiced ones. Pauses inside stay ('pau')."""
    if text not in _read and not text.strip():
        _read[text] = []
    if text not in _read:
        with tempfile.TemporaryDirectory() as folder:
            trace = os.path.join(folder, 'trace')
            subprocess.run(['open_jtalk', '-x', DICTIONARY, '-m', VOICE, '-ot', trace, '-ow', os.devnull],
                           input=text.encode(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            labels = open(trace, encoding='utf-8', errors='replace').read() if os.path.exists(trace) else ''
        section = labels.partition('[Output label]')[2].split('\n\n', 1)[0]
        centre = [m.group(1) for m in re.finditer(r'^\d+ \d+ \S*?-([^+\s]+)\+', section, re.MULTILINE)]
        _read[text] = [p.translate(VOICED) for p in centre if p != 'sil']
    return _read[text]


def reading(pieces):
    """Open JTalk's phonemes for a text handed to it in PIECES, each read on its own (a pause between)."""
    said = []
    for piece in pieces:
        said += (['pau'] if said else []) + phonemes(piece)
    return said


def number_run(said, number):
    """Where, in the phonemes SAID, the phonemes of NUMBER (plain decimal, "6.8375", no sign) written
    alone stand as a contiguous run: (start, end), or None."""
    run = phonemes(number)
    for start in range(len(said) - len(run) + 1):
        if said[start:start + len(run)] == run:
            return start, start + len(run)
    return None


def spelled(said):
    """Phonemes to read: a space between two, a pause as "|" ("m a i n a s u | y o N t e N …")."""
    return ' '.join('|' if p == 'pau' else p for p in said)
