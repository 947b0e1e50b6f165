#!/usr/bin/env python3
"""Music report: per tune its integrated loudness, peak and the range of its loudness inside.

    tools/sfxgen/music_report.py [BUILD_DIR]        # default: build
    tools/sfxgen/music_report.py --wav DIR          # WAVs already rendered (sfxrender -loops 2)

Renders every module of BUILD_DIR/gen/sfx twice over (two passes) through the mixer with BUILD_DIR/bin/sfxrender
(as the game plays it), then prints per tune:

  integrated  ear-weighted loudness over the whole pass, gated as ITU BS.1770 (loudness.py)
  peak        the highest sample, dBFS
  loudest / quietest 3 s
              short-term loudness: the same weighting over 3 s windows stepped by 1 s, the
              window loudest and the one quietest (windows under -70 LUFS, silence, are left out;
              the intro's final fade counts, it is part of the tune)
  range       loudest minus quietest: how far the tune breathes between its breakdown and its
              fullest section
  seam        for looping tunes, the largest step between neighbouring samples within 5 ms of
              the loop point (the render plays two passes), in % of full scale, and next to it
              the largest step anywhere else in the pass (a note's onset): a click at the seam
              would stand out as a step larger than every onset of the tune

and below the table the spread of the integrated loudness across the tunes.
"""
import array
import glob
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import loudness  # noqa: E402

WINDOW = 30  # 100 ms steps: 3 s
HOP = 10     # 1 s
RATE = 22050
SONGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets', 'sfx',
                     'songs')


def samples(path):
    raw = subprocess.run(['sox', path, '-t', 'raw', '-e', 'signed', '-b', '16', '-c', '2', '-'],
                         capture_output=True, check=True).stdout
    a = array.array('h')
    a.frombytes(raw)
    return a


def short_term(pw):
    out = []
    for k in range(0, len(pw) - WINDOW + 1, HOP):
        z = sum(pw[k:k + WINDOW]) / WINDOW
        if loudness.lufs(z) > -70:
            out.append((loudness.lufs(z), k / 10))
    return out


def pass_seconds(name):
    """Length of one pass from the score: sections of 64 rows at its speed and tempo."""
    pattern, order = loudness.score_timing(os.path.join(SONGS, name + '.song'))
    n = sum(int(w.split('*')[1]) if '*' in w else 1 for w in order)
    return n * pattern


def largest_step(pcm, a, b):
    a, b = max(a, 2), min(b, len(pcm))
    return max(abs(pcm[i] - pcm[i - 2]) for i in range(a, b)) / 32768 if b > a else 0


def report(wavs):
    print(f"{'tune':12s} {'integrated':>10s} {'peak':>7s} {'loudest 3 s':>14s} "
          f"{'quietest 3 s':>14s} {'range':>6s} {'seam':>11s}")
    print(f"{'':12s} {'LUFS':>10s} {'dBFS':>7s} {'LUFS    at':>14s} {'LUFS    at':>14s} "
          f"{'dB':>6s} {'% (onsets)':>11s}")
    values = []
    for path in wavs:
        name = os.path.splitext(os.path.basename(path))[0]
        pcm = samples(path)
        cut = 2 * int(pass_seconds(name) * RATE)
        seam = '-'
        if name != 'intro':  # the intro ends; the others loop
            near = 2 * int(0.005 * RATE)
            seam = (f"{100 * largest_step(pcm, cut - near, cut + near):.1f} "
                    f"({100 * largest_step(pcm, 0, cut - near):.1f})")
        pcm = pcm[:cut]
        with tempfile.NamedTemporaryFile(suffix='.wav') as one:
            subprocess.run(['sox', path, one.name, 'trim', '0', f'{cut // 2}s'], check=True)
            pw = loudness.power_per_100ms(one.name)
        whole = loudness.integrated(pw)
        peak = max(max(pcm), -min(pcm)) / 32768
        st = short_term(pw)
        hi, lo = max(st), min(st)
        print(f"{name:12s} {whole:10.1f} {20 * math.log10(max(peak, 1e-9)):7.1f} "
              f"{hi[0]:6.1f} {hi[1]:5.0f} s {lo[0]:6.1f} {lo[1]:5.0f} s {hi[0] - lo[0]:6.1f} "
              f"{seam:>11s}")
        values.append(whole)
    if values:
        print(f"integrated loudness from {min(values):.1f} to {max(values):.1f} LUFS "
              f"(spread {max(values) - min(values):.1f} dB)")


def main(argv):
    if len(argv) > 2 and argv[1] == '--wav':
        report(sorted(glob.glob(os.path.join(argv[2], '*.wav'))))
        return
    build = argv[1] if len(argv) > 1 else 'build'
    mods = sorted(glob.glob(os.path.join(build, 'gen', 'sfx', '*.mod')))
    if not mods:
        sys.exit(f"no modules in {build}/gen/sfx: cmake --build {build} --target sfx_members")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([os.path.join(build, 'bin', 'sfxrender'), '-loops', '2', tmp] + mods,
                       check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, SDL_AUDIODRIVER='dummy'))
        report([os.path.join(tmp, os.path.basename(m)[:-4] + '.wav') for m in mods])


if __name__ == '__main__':
    main(sys.argv)
