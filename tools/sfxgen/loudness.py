#!/usr/bin/env python3
"""Loudness of rendered tunes: integrated and per pattern.

    build/bin/sfxrender -loops 0 /tmp/r build/gen/sfx/*.mod
    tools/sfxgen/loudness.py /tmp/r/*.wav                 # integrated, per 8 s
    tools/sfxgen/loudness.py --songs assets/sfx/songs /tmp/r/game1.wav   # per pattern too

Integrated loudness after ITU BS.1770: K-weighting approximated with sox (highpass 38 Hz and
a +4 dB shelf at 1681 Hz), 400 ms blocks with 75 % overlap, -70 LUFS absolute and -10 LU
relative gates. Needs sox; plain Python otherwise.
"""
import array
import math
import os
import re
import subprocess
import sys

RATE = 22050


def score_timing(score):
    """Seconds of one pattern and the order line's words, read from a song score."""
    s = open(score).read()
    bpm = int(re.search(r'^bpm\s+(\d+)', s, re.M).group(1))
    speed = int(re.search(r'^speed\s+(\d+)', s, re.M).group(1))
    beats = int(re.search(r'^beats\s+(\d+)', s, re.M).group(1))
    bars = int(re.search(r'^bars\s+(\d+)', s, re.M).group(1))
    order = re.search(r'^order (.*)$', s, re.M).group(1).split('#')[0].split()
    return beats * 4 * bars * speed * 2.5 / bpm, order

def power_per_100ms(path):
    raw = subprocess.run(['sox', path, '-t', 'raw', '-e', 'float', '-b', '32', '-c', '2', '-',
                          'highpass', '38', 'treble', '4', '1681'],
                         capture_output=True, check=True).stdout
    a = array.array('f')
    a.frombytes(raw)
    step = RATE // 10
    out = []
    for i in range(0, len(a) // 2 - step + 1, step):
        s = 0.0
        for j in range(2 * i, 2 * (i + step)):
            s += a[j] * a[j]
        out.append(s / step)
    return out


def lufs(z):
    return -0.691 + 10 * math.log10(z + 1e-20)


def integrated(pw):
    blocks = [sum(pw[i:i + 4]) / 4 for i in range(0, len(pw) - 3)]
    gated = [z for z in blocks if lufs(z) > -70]
    rel = lufs(sum(gated) / len(gated)) - 10
    gated = [z for z in gated if lufs(z) > rel]
    return lufs(sum(gated) / len(gated))


def main(argv):
    songs = None
    if len(argv) > 2 and argv[1] == '--songs':
        songs, argv = argv[2], argv[2:]
    for path in argv[1:]:
        pw = power_per_100ms(path)
        name = os.path.splitext(os.path.basename(path))[0]
        secs = [round(lufs(sum(pw[k:k + 80]) / len(pw[k:k + 80])), 1)
                for k in range(0, len(pw), 80) if len(pw[k:k + 80]) > 20]
        print(f"{name:12s} {integrated(pw):6.1f} LUFS  per 8 s: {secs}")
        score = os.path.join(songs, name + '.song') if songs else None
        if score and os.path.exists(score):
            pattern, order = score_timing(score)
            parts = []
            for i, sec in enumerate(order):
                z = pw[int(i * pattern * 10):int((i + 1) * pattern * 10)]
                if z:
                    parts.append(f"{sec} {lufs(sum(z) / len(z)):.1f}")
            print('             per pattern: ' + ', '.join(parts))


if __name__ == '__main__':
    main(sys.argv)
