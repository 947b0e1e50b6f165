#!/usr/bin/env python3
"""Music report: per tune its integrated loudness, peak and the range of its loudness inside.

    tools/sfxgen/music_report.py [BUILD_DIR]        # default: build
    tools/sfxgen/music_report.py --wav DIR          # WAVs already rendered (sfxrender -loops 2),
                                                    # with their modules beside them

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

and below the table the spread of the integrated loudness across the tunes; then, for every pair
of tunes, how far apart they are:

  shared      the samples (instruments) both modules carry, by name
  drums       the drum bars both play: the share of the distinct one-bar drum patterns
              (channel 1, 16 rows; which row has a hit of the bar's first, second, ... drum, so
              that one groove on another kit still counts as the same) of the tune with fewer of
              them that the other tune plays too
  bands       the band-energy distance: the level of the pass in eight octave bands
              (63 Hz - 8 kHz) relative to its whole level, the root-mean-square difference
              between the two tunes in dB (0: the same spectral silhouette)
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


BANDS = [63 * 2 ** k for k in range(8)]


def mod_info(path):
    """Sample names and the set of one-bar drum patterns of a ProTracker module."""
    d = open(path, 'rb').read()
    names = {}
    for i in range(31):
        o = 20 + 30 * i
        length = int.from_bytes(d[o + 22:o + 24], 'big')
        if length:
            names[i + 1] = d[o:o + 22].split(b'\0')[0].decode('latin-1').strip()
    n = d[950]
    order = list(d[952:952 + n])
    bars = set()
    for pat in sorted(set(order)):
        base = 1084 + pat * 1024
        rows = []
        for r in range(64):
            c = d[base + r * 16:base + r * 16 + 4]
            smp = (c[0] & 0xF0) | (c[2] >> 4)
            period = ((c[0] & 0x0F) << 8) | c[1]
            rows.append(names.get(smp, '?') if period else '')
            if (c[2] & 0x0F) == 0xD:
                break
        for b in range(0, len(rows) - 15, 16):
            # the rhythm, not the names: each instrument by its order of entry in the bar
            first = {}
            bar = tuple(first.setdefault(x, len(first)) if x else -1 for x in rows[b:b + 16])
            if any(x >= 0 for x in bar):
                bars.add(bar)
    return set(names.values()), bars


def band_levels(path, seconds):
    """dB of each octave band relative to the whole, over the first `seconds`."""
    def rms(*effect):
        out = subprocess.run(['sox', path, '-n', 'trim', '0', str(seconds), 'remix', '1,2'] +
                             list(effect) + ['stats'], capture_output=True, text=True).stderr
        for line in out.splitlines():
            if line.startswith('RMS lev dB'):
                return float(line.split()[3])
        return -120.0
    whole = rms()
    return [rms('sinc', f'{f / 2 ** 0.5:.0f}-{f * 2 ** 0.5:.0f}') - whole for f in BANDS]


def distinctness(wavs):
    info = {}
    for path in wavs:
        name = os.path.splitext(os.path.basename(path))[0]
        mod = os.path.join(os.path.dirname(path), name + '.mod')
        if not os.path.exists(mod):
            continue
        samples_, bars = mod_info(mod)
        info[name] = (samples_, bars, band_levels(path, pass_seconds(name)))
    print()
    print(f"{'pair':26s} {'shared samples':>14s} {'drum bars':>9s} {'bands dB':>8s}  shared")
    names = sorted(info)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            sa, ba, la = info[a]
            sb, bb, lb = info[b]
            shared = sorted(sa & sb)
            small = min(len(ba), len(bb))
            drums = len(ba & bb) / small if small else 0
            dist = (sum((x - y) ** 2 for x, y in zip(la, lb)) / len(BANDS)) ** 0.5
            print(f"{a + ' / ' + b:26s} {len(shared):6d} of {min(len(sa), len(sb)):2d}   "
                  f"{100 * drums:7.0f}% {dist:8.1f}  {' '.join(shared)}")


def main(argv):
    if len(argv) > 2 and argv[1] == '--wav':
        wavs = sorted(glob.glob(os.path.join(argv[2], '*.wav')))
        report(wavs)
        distinctness(wavs)
        return
    build = argv[1] if len(argv) > 1 else 'build'
    mods = sorted(glob.glob(os.path.join(build, 'gen', 'sfx', '*.mod')))
    if not mods:
        sys.exit(f"no modules in {build}/gen/sfx: cmake --build {build} --target sfx_members")
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([os.path.join(build, 'bin', 'sfxrender'), '-loops', '2', tmp] + mods,
                       check=True, stdout=subprocess.DEVNULL,
                       env=dict(os.environ, SDL_AUDIODRIVER='dummy'))
        wavs = [os.path.join(tmp, os.path.basename(m)[:-4] + '.wav') for m in mods]
        report(wavs)
        for m in mods:
            os.symlink(os.path.abspath(m), os.path.join(tmp, os.path.basename(m)))
        distinctness(wavs)


if __name__ == '__main__':
    main(sys.argv)
