#!/usr/bin/env python3
"""Plays a script through a built game with every presented frame captured, and writes the
SHA-256 of each frame and of each file the game leaves behind (vorn.cfg, vorn.hi, captures the
script asks for) to OUT, one line each. Two builds that must behave alike give equal files:

    scripts/frame_hashes.py build/game SCRIPT before.txt     # (the other build) ... after.txt
    cmp before.txt after.txt

Frames are hashed and removed while the game runs, so a whole game (tens of thousands of
frames) needs only a few on disk at a time. The whole-game test keeps its scripts with
VORN_WHOLE_GAME_KEEP=DIR (DIR/normal/run.script, DIR/classic/run.script).

    scripts/frame_hashes.py GAME_DIR SCRIPT OUT
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time


def sha256(path):
    with open(path, 'rb') as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    game, script, out = (os.path.abspath(a) for a in sys.argv[1:4])
    work = tempfile.mkdtemp(prefix='vorn-frames-')
    frames = os.path.join(work, 'frames')
    os.mkdir(frames)
    os.symlink(os.path.join(game, 'data'), os.path.join(work, 'data'))
    shutil.copy(script, os.path.join(work, 'run.script'))
    env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy',
               VORN_SCRIPT='run.script', VORN_CAPTURE='frames')
    with open(os.path.join(work, 'run.log'), 'w') as log:
        game_run = subprocess.Popen([os.path.join(game, 'vorn')], cwd=work, env=env,
                                    stdout=log, stderr=subprocess.STDOUT)
        lines = []

        def drain(final):
            names = sorted(os.listdir(frames))
            if not final:
                names = names[:-1]  # the newest may still be being written
            for name in names:
                path = os.path.join(frames, name)
                lines.append('%s %s' % (name, sha256(path)))
                os.remove(path)

        while game_run.poll() is None:
            drain(False)
            time.sleep(0.05)
        drain(True)
    with open(out, 'w') as o:
        o.write('exit %d\n' % game_run.returncode)
        o.write(''.join(line + '\n' for line in lines))
        for name in sorted(os.listdir(work)):
            path = os.path.join(work, name)
            if os.path.isfile(path) and not os.path.islink(path) and name != 'run.log':
                o.write('file %s %s\n' % (name, sha256(path)))
    shutil.rmtree(work)
    print('%s: %d frames, exit status %d' % (out, len(lines), game_run.returncode))


if __name__ == '__main__':
    main()
