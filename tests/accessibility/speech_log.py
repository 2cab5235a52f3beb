"""What speech-dispatcher did with each message, read from its log (level 5) and from the texts the
voice was handed: when it was queued, handed to the voice, begun, ended or stopped, and the text as the
voice got it (after speech-dispatcher's symbol tables)."""
import dataclasses
import html
import os
import re
import time

STAMP = re.compile(r'^\[\w+ (\w+ +\d+ [\d:]+ \d+) : (\d+)\]')
MARK = re.compile(r'<mark name="([^"]*)"')


@dataclasses.dataclass
class Message:
    text: str  # as the reader queued it, tags gone
    queued: float  # seconds since the epoch, as the other times
    marks: list
    handed_at: float = None
    begun: float = None
    ended: float = None
    cut: bool = False
    sent: str = None  # as speech-dispatcher sent it to the voice's module, tags gone
    handed: list = dataclasses.field(default_factory=list)  # as the voice got it, a text for each piece


def plain(ssml):
    """The text of speech-dispatcher's SSML as its modules take it: tags gone, entities decoded."""
    return html.unescape(re.sub(r'<[^>]*>', '', ssml))


class SpeechLog:
    """The log read as it grows: the messages handed to the voice (said), those still waiting, and the
    one speaking (current). A cancel (the reader interrupting itself, as at a key or a click) drops
    every message still waiting; the one speaking is stopped."""

    def __init__(self, path):
        self.path, self.offset = path, 0
        self.said, self.waiting, self.current = [], [], None

    def follow(self):
        if not os.path.exists(self.path):
            return self
        with open(self.path, 'rb') as log:
            log.seek(self.offset)
            chunk = log.read()
        complete = chunk[:chunk.rfind(b'\n') + 1]
        self.offset += len(complete)
        for line in complete.decode('utf-8', errors='replace').splitlines():
            self.take(line)
        return self

    def quiet(self):
        """Whether the voice says nothing and nothing waits for it."""
        self.follow()
        return not self.waiting and self.current is None

    def take(self, line):
        m = STAMP.match(line)
        if not m:
            return
        at = time.mktime(time.strptime(m.group(1), '%b %d %H:%M:%S %Y')) + int(m.group(2)) / 1e6
        current = self.current
        if (q := re.search(r'Queueing message \|(.*)\| with priority', line)):
            self.waiting.append(Message(plain(q.group(1)), at, MARK.findall(q.group(1))))
        elif 'Cancel received' in line:
            self.waiting.clear()
        elif 'Module speak!' in line and self.waiting:
            self.current = self.waiting.pop(0)
            self.current.handed_at = at
            self.said.append(self.current)
        elif current and current.sent is None and \
                (s := re.search(r'Command sent to output module: \|(<speak>.*</speak>)\|', line)):
            # A message dropped otherwise than by a cancel would shift the order: the reader's marks
            # tell which one was sent.
            marks = MARK.findall(s.group(1))
            match = next((w for w in self.waiting if w.marks == marks), None) if marks != current.marks else None
            if match:
                del self.waiting[:self.waiting.index(match) + 1]
                match.handed_at = current.handed_at
                self.said[-1] = self.current = current = match
            current.sent = plain(s.group(1))
        elif current and '|701 BEGIN' in line:
            current.begun = at
        elif current and ('|702 END' in line or '|703 STOP' in line):
            current.ended, current.cut = at, '703' in line
            self.current = None


def messages(path, handed_folder=None):
    """The messages handed to the voice, in that order, each with the text as the voice got it:
    HANDED_FOLDER holds a file for each text handed, named by the time (seconds since the epoch);
    without it (a module that keeps nothing) the text speech-dispatcher sent the module stands in."""
    said = SpeechLog(path).follow().said
    kept = sorted((float(name), os.path.join(handed_folder, name)) for name in os.listdir(handed_folder)) \
        if handed_folder and os.path.isdir(handed_folder) else []
    for i, message in enumerate(said):
        if not kept:
            message.handed = [message.sent] if message.sent is not None else []
            continue
        until = message.ended or (said[i + 1].handed_at if i + 1 < len(said) else float('inf'))
        message.handed = [open(file, encoding='utf-8', errors='replace').read()
                          for when, file in kept if message.handed_at <= when <= until]
    return said
