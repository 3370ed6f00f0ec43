#!/usr/bin/env python3
"""Writes the About box's music, data/korvane/data/korvane_00.dat: a four-channel tracker
module ("M.K." layout) composed here as note tables, with every instrument synthesised below
(single-cycle waves for the tones, short noise and sweep bursts for the drums).

The piece: A minor, 125 BPM, six ticks a row, four rows a beat, sixteen beats a pattern.
Channel 1 carries the lead, 2 the bass, 3 chord arpeggios, 4 the drums."""
import math
import struct
import sys

PAL_CLOCK = 7093789.2
C2_RATE = PAL_CLOCK / (2 * 428)  # playback rate of a sample at period 428 (C-2)

PERIODS = [
    [856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453],
    [428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226],
    [214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113],
]
NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]


def period(note):
    """'A-2' -> the period of A in the module's second octave."""
    return PERIODS[int(note[2]) - 1][NAMES.index(note[:2])]


class Noise:
    """A small linear congruential generator, so the drum samples never change."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return (self.state >> 8) / float(1 << 22) - 1.0  # -1 .. 1


def to_bytes(values):
    out = bytearray()
    for v in values:
        out.append(max(-128, min(127, int(round(v * 127)))) & 0xFF)
    return bytes(out)


def pulse(length, duty):
    return [0.8 if i < length * duty else -0.8 for i in range(length)]


def soft_saw(length):
    # A saw with its top harmonics tamed by averaging with a triangle.
    saw = [2.0 * i / length - 1.0 for i in range(length)]
    tri = [1.0 - 4.0 * abs(i / length - 0.5) for i in range(length)]
    return [0.55 * s + 0.45 * t for s, t in zip(saw, tri)]


def kick():
    n, out, phase = 2000, [], 0.0
    for i in range(n):
        t = i / C2_RATE
        freq = 45 + 110 * math.exp(-t * 30)
        phase += 2 * math.pi * freq / C2_RATE
        out.append(math.sin(phase) * math.exp(-t * 9))
    return out


def snare():
    rnd, n, out = Noise(1234), 1500, []
    for i in range(n):
        t = i / C2_RATE
        tone = math.sin(2 * math.pi * 185 * t) * math.exp(-t * 30)
        out.append(0.75 * rnd.next() * math.exp(-t * 16) + 0.4 * tone)
    return out


def hat():
    rnd, n, out, last = Noise(99), 420, [], 0.0
    for i in range(n):
        x = rnd.next()
        out.append((x - last) * 0.5 * math.exp(-i / 90.0))  # a difference keeps only the hiss
        last = x
    return out


# name, wave, volume (0..64), looped
INSTRUMENTS = [
    ("lead", pulse(32, 0.25), 38, True),
    ("bass", soft_saw(64), 50, True),
    ("chords", pulse(32, 0.5), 18, True),
    ("kick", kick(), 64, False),
    ("snare", snare(), 44, False),
    ("hat", hat(), 30, False),
]
LEAD, BASS, CHORDS, KICK, SNARE, HAT = 1, 2, 3, 4, 5, 6

# Four bars a pattern; a chord is a root (in the module's second octave) and its arpeggio.
MINOR, MAJOR = 0x37, 0x47
CHORDS_OF = {
    "Am": ("A-1", MINOR), "F": ("F-1", MAJOR), "C": ("C-2", MAJOR), "G": ("G-1", MAJOR),
    "Dm": ("D-2", MINOR), "E": ("E-1", MAJOR),
}

# Lead melodies, eight eighth notes a bar: a note, "." to hold it, "^" to stop it.
MELODY = {
    "theme": [
        "E-3 . C-3 . A-2 . B-2 C-3",
        "A-2 . . . C-3 . F-3 E-3",
        "G-3 . E-3 . C-3 . D-3 E-3",
        "D-3 . . . B-2 . G-2 ^",
    ],
    "answer": [
        "F-3 . E-3 D-3 A-2 . D-3 .",
        "E-3 . C-3 . A-2 . . .",
        "C-3 . D-3 . F-3 . A-3 .",
        "G#3 . . . B-3 . E-3 ^",
    ],
    "close": [
        "A-3 . G-3 . F-3 . E-3 .",
        "D-3 . B-2 . D-3 . G-3 .",
        "A-3 . . . E-3 . C-3 .",
        "A-2 . . . . . ^ .",
    ],
}

PATTERNS = [
    (["Am", "F", "C", "G"], None, False),       # 0: intro, no lead, kick and hats only
    (["Am", "F", "C", "G"], "theme", True),     # 1
    (["Dm", "Am", "F", "E"], "answer", True),   # 2
    (["F", "G", "Am", "Am"], "close", True),    # 3
]
ORDER = [0, 1, 2, 1, 3]


def cell(sample=0, note=None, effect=0, param=0):
    p = period(note) if note else 0
    return bytes([(sample & 0xF0) | ((p >> 8) & 0x0F), p & 0xFF, ((sample & 0x0F) << 4) | effect, param])


def octave_up(note):
    return note[:2] + str(int(note[2]) + 1)


def pattern(chords, melody, snares, first):
    rows = [[cell() for _ in range(4)] for _ in range(64)]
    for bar, name in enumerate(chords):
        root, arp = CHORDS_OF[name]
        base = bar * 16
        # Bass: the root, bouncing an octave on the off-beats.
        for step in range(8):
            note = root if step % 2 == 0 else octave_up(root)
            rows[base + step * 2][1] = cell(BASS, note)
        # Chords: struck on the bar, the arpeggio kept going on every row.
        for r in range(16):
            rows[base + r][2] = cell(CHORDS if r == 0 else 0, octave_up(root) if r == 0 else None, 0x0, arp)
        # Drums.
        for r in range(0, 16, 2):
            if r in (0, 8):
                rows[base + r][3] = cell(KICK, "C-2")
            elif r in (4, 12) and snares:
                rows[base + r][3] = cell(SNARE, "C-2")
            else:
                rows[base + r][3] = cell(HAT, "C-3")
        if melody:
            held = 0
            for step, token in enumerate(MELODY[melody][bar].split()):
                r = base + step * 2
                if token == "^":
                    rows[r][0] = cell(0, None, 0xC, 0)
                elif token == ".":
                    held += 1
                    if held >= 2:  # a long note gets a little vibrato
                        rows[r][0] = cell(0, None, 0x4, 0x34)
                        rows[r + 1][0] = cell(0, None, 0x4, 0x34)
                else:
                    held = 0
                    rows[r][0] = cell(LEAD, token)
    if first:
        rows[0][1] = cell(BASS, CHORDS_OF[chords[0]][0], 0xF, 6)  # six ticks a row
    return b"".join(b"".join(row) for row in rows)


def module():
    out = bytearray(b"korvane about theme".ljust(20, b"\0"))
    data = []
    for i in range(31):
        if i < len(INSTRUMENTS):
            name, wave, volume, looped = INSTRUMENTS[i]
            raw = to_bytes(wave)
            if len(raw) % 2:
                raw += b"\0"
            if not looped:
                raw = b"\0\0" + raw[2:]  # a one-shot's first word stays silent
            words = len(raw) // 2
            out += name.encode().ljust(22, b"\0")
            out += struct.pack(">HBBHH", words, 0, volume, 0, words if looped else 1)
            data.append(raw)
        else:
            out += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
    out += bytes([len(ORDER), 0])
    out += bytes(ORDER).ljust(128, b"\0")
    out += b"M.K."
    for n, (chords, melody, snares) in enumerate(PATTERNS):
        out += pattern(chords, melody, snares, n == 0)
    for raw in data:
        out += raw
    return bytes(out)


if __name__ == "__main__":
    sys.stdout.buffer.write(module())
