#!/usr/bin/env python3
"""Design aid for Vorn levels: grows a level around a route, so it is winnable by construction.

The route is a random walk that hugs its own trail (dense shapes have more wrong turns). Cells
the route enters once become crumbling tiles, twice double tiles, more often floor. Shapes can be
mirrored left-right or top-bottom: the route runs through one half, crosses the axis and comes
back through the mirror image, so the board is symmetric. Afterwards cells that the route only
ever crosses vertically (or horizontally) can turn into one-way tiles, cells it always leaves
the same way into push tiles, and a teleporter pair can join the two halves.

The output is a level source with the route recorded as its solution. It is a starting point for
the designer: the result is then edited by hand, and vornsolve checks it from the rules alone.

    levelgen.py OUT.lvl --title NAME [--seed N] [--mirror lr|tb|none] [--teleport]
                [--length MIN MAX] [--double P] [--floor P] [--rails N] [--pushes N]
                [--box R0 C0 R1 C1] [--shape NAME] [--hug W] [--candidates K --solver PATH]
"""
import argparse, math, random, subprocess, sys, os, re

DIRS = {'U': (-1, 0), 'D': (1, 0), 'L': (0, -1), 'R': (0, 1)}
BACK = {'U': 'D', 'D': 'U', 'L': 'R', 'R': 'L'}
PUSH = {'U': '^', 'D': 'v', 'L': '<', 'R': '>'}
MAX_SOLVE_SECONDS = 4.0
LEGEND = """# Legend: . hole  o crumbling  O double  # floor  | vertical-only  - horizontal-only
#         ^ v < > push tiles  T teleporter pad  S start (floor)
"""


SHAPES = {
    'rect': lambda r, c: True,
    'diamond': lambda r, c: abs(r - 6.5) / 6.5 + abs(c - 10.5) / 10.5 <= 1.0,
    'ring': lambda r, c: 0.35 <= ((r - 6.5) / 6.0) ** 2 + ((c - 10.5) / 10.0) ** 2 <= 1.0,
    'cross': lambda r, c: abs(r - 6.5) <= 2 or abs(c - 10.5) <= 3,
    'hourglass': lambda r, c: abs(c - 10.5) <= 2 + 1.6 * abs(r - 6.5),
    'bowtie': lambda r, c: abs(r - 6.5) <= 1 + 0.7 * abs(c - 10.5),
    'waves': lambda r, c: abs(r - (6.5 + 3 * math.sin(c / 2.2))) <= 2.5,
    'pillars': lambda r, c: not (r % 3 == 0 and c % 3 == 0),
    'frame': lambda r, c: not (4 <= r <= 9 and 6 <= c <= 15),
    'stripes': lambda r, c: r % 4 != 0,
    'comb': lambda r, c: c % 4 != 2 or r <= 3 or r >= 10,
}


def dir_of(a, b):
    d = (b[0] - a[0], b[1] - a[1])
    for k, v in DIRS.items():
        if v == d:
            return k
    return None


def walk(rng, region, start, length, p_double, p_floor, hug, end_ok, avoid=()):
    """A random walk in region from start; returns the longest prefix ending where end_ok."""
    cnt = {start: 1}
    path = [start]
    best = None
    while len(path) < length[1]:
        cur = path[-1]
        cands = []
        for d, (dr, dc) in DIRS.items():
            n = (cur[0] + dr, cur[1] + dc)
            if n not in region or n in avoid:
                continue
            c = cnt.get(n, 0)
            if c == 0:
                near = sum(1 for (er, ec) in DIRS.values() if (n[0] + er, n[1] + ec) in cnt)
                w = 1.0 + hug * near
            elif c == 1:
                w = p_double
            else:
                w = p_floor
            if w > 0:
                cands.append((w, n))
        if not cands:
            break
        tot = sum(w for w, _ in cands)
        x = rng.random() * tot
        for w, n in cands:
            x -= w
            if x <= 0:
                break
        path.append(n)
        cnt[n] = cnt.get(n, 0) + 1
        if len(path) >= length[0] and end_ok(n, path):
            best = list(path)
    return best


def build(route, jumps, start, pads, rng, rails, pushes, m=None, flip=None):
    """Tiles from a route; returns (grid dict, moves)."""
    cnt = {}
    for c in route[1:]:
        cnt[c] = cnt.get(c, 0) + 1
    tile = {}
    for c, k in cnt.items():
        tile[c] = 'o' if k == 1 else ('O' if k == 2 else '#')
    tile[route[-1]] = '#' if route[-1] != start else 'S'
    tile[start] = 'S'
    for p in pads:
        tile[p] = 'T'
    # entries and exits of every cell
    ent, ext = {}, {}
    for i in range(1, len(route)):
        if i in jumps:
            continue
        d = dir_of(route[i - 1], route[i])
        ext.setdefault(route[i - 1], []).append(d)
        ent.setdefault(route[i], []).append(d)
    fixed = {start, route[-1]} | set(pads)
    inner = [c for c in cnt if c not in fixed and tile[c] in 'oO#']
    rng.shuffle(inner)
    def one_way(c):
        moves = ent.get(c, []) + ext.get(c, [])
        if c not in ext or tile.get(c) not in ('o', 'O', '#'):
            return None
        if all(d in 'UD' for d in moves):
            return '|'
        if all(d in 'LR' for d in moves):
            return '-'
        return None

    def push(c):
        if c not in ext or tile.get(c) not in ('o', 'O', '#'):
            return None
        ds = set(ext[c])
        return ds.pop() if len(ds) == 1 else None

    # Decorations go in mirror pairs when the mirror cell can take the mirrored tile.
    made = 0
    for c in inner:
        if made >= rails:
            break
        k = one_way(c)
        if not k:
            continue
        tile[c] = k
        made += 1
        if m and m(c) != c and m(c) in cnt and m(c) not in fixed and one_way(m(c)) == k:
            tile[m(c)] = k
            made += 1
    made = 0
    push_cells = set()
    for c in inner:
        if made >= pushes:
            break
        d = push(c)
        if not d:
            continue
        tile[c] = PUSH[d]
        push_cells.add(c)
        made += 1
        if m and m(c) != c and m(c) in cnt and m(c) not in fixed and push(m(c)) == flip[d]:
            tile[m(c)] = PUSH[flip[d]]
            push_cells.add(m(c))
            made += 1
    moves = []
    for i in range(1, len(route)):
        if i in jumps:
            continue
        if route[i - 1] in push_cells:
            continue
        moves.append(dir_of(route[i - 1], route[i]))
    return tile, ''.join(moves)


def recentre(tile, mirror):
    """Moves the level to the middle of the board (along the mirror axis only)."""
    rs = [r for r, c in tile]
    cs = [c for r, c in tile]
    dr = 0 if mirror == 'tb' else (1 + 12 - max(rs) - min(rs)) // 2
    dc = 0 if mirror == 'lr' else (1 + 20 - max(cs) - min(cs)) // 2
    return {(r + dr, c + dc): t for (r, c), t in tile.items()}


def render(tile):
    rows = []
    for r in range(1, 13):
        rows.append(''.join(tile.get((r, c), '.') for c in range(1, 21)))
    return rows


def generate(a, rng):
    r0, c0, r1, c1 = a.box
    shape = SHAPES[a.shape]
    if a.mirror == 'lr':
        region = {(r, c) for r in range(r0, r1 + 1) for c in range(c0, min(c1, 10) + 1)}
        m = lambda p: (p[0], 21 - p[1])
        flip = {'U': 'U', 'D': 'D', 'L': 'R', 'R': 'L'}
    elif a.mirror == 'tb':
        region = {(r, c) for r in range(r0, min(r1, 6) + 1) for c in range(c0, c1 + 1)}
        m = lambda p: (13 - p[0], p[1])
        flip = {'U': 'D', 'D': 'U', 'L': 'L', 'R': 'R'}
    else:
        region = {(r, c) for r in range(r0, r1 + 1) for c in range(c0, c1 + 1)}
        m = None
        flip = None
    region = {p for p in region if shape(*p)}
    cells = sorted(region)
    for _ in range(2000):
        if m is None:
            s = rng.choice(cells)
            route = walk(rng, region, s, a.length, a.double, a.floor, a.hug, lambda n, p: True)
            if not route:
                continue
            return build(route, set(), s, [], rng, a.rails, a.pushes)
        if a.teleport:
            s = rng.choice([c for c in cells if m(c) not in region and
                            abs(m(c)[0] - c[0]) + abs(m(c)[1] - c[1]) > 1] or cells)
            gap = {c for c in region if abs(m(c)[0] - c[0]) + abs(m(c)[1] - c[1]) <= 1}
            half = walk(rng, region, s, (a.length[0] // 2, a.length[1] // 2), a.double, a.floor,
                        a.hug, lambda n, p: p.count(n) == 1, avoid=gap)
            if not half:
                continue
            pad = half[-1]
            back = [m(c) for c in reversed(half)]
            route = half + back
            return build(route, {len(half)}, s, [pad, m(pad)], rng, a.rails, a.pushes, m, flip)
        # crossing the axis: start just across it, end next to it
        edge = [c for c in cells if m(c) not in region and abs(m(c)[0] - c[0]) + abs(m(c)[1] - c[1]) == 1]
        a0 = rng.choice(edge)
        half = walk(rng, region, a0, (a.length[0] // 2, a.length[1] // 2), a.double, a.floor, a.hug,
                    lambda n, p: n in edge and n != a0 and p.count(n) == 1)
        if not half:
            continue
        route = [m(a0)] + half + [m(c) for c in reversed(half)]
        return build(route, set(), m(a0), [], rng, a.rails, a.pushes, m, flip)
    sys.exit('no route found')


def write(path, title, note, rows, moves):
    with open(path, 'w') as f:
        f.write('# ' + note + '\n' + LEGEND + 'title: ' + title + '\nsolution: ' + moves + '\ngrid:\n')
        f.write('\n'.join(rows) + '\n')


def effort(solver, path):
    out = subprocess.run([solver, '--seconds', '20', path], capture_output=True, text=True).stdout
    m = re.search(r'solved:\s+(\d+) moves.*?(\d+) states,\s+(\d+) dead ends, ([0-9.]+)s', out)
    ok = 'TOO SLOW' not in out and 'does not win' not in out
    if not m or not ok or float(m.group(4)) > MAX_SOLVE_SECONDS:
        return None
    return int(m.group(2)), int(m.group(3))


def main():
    p = argparse.ArgumentParser()
    p.add_argument('out')
    p.add_argument('--title', required=True)
    p.add_argument('--note', default='grown around a route by levelgen.py, then checked by vornsolve')
    p.add_argument('--seed', type=int, default=1)
    p.add_argument('--mirror', choices=['lr', 'tb', 'none'], default='lr')
    p.add_argument('--teleport', action='store_true')
    p.add_argument('--length', type=int, nargs=2, default=[30, 50])
    p.add_argument('--double', type=float, default=0.0)
    p.add_argument('--floor', type=float, default=0.0)
    p.add_argument('--rails', type=int, default=0)
    p.add_argument('--pushes', type=int, default=0)
    p.add_argument('--box', type=int, nargs=4, default=[1, 1, 12, 20])
    p.add_argument('--hug', type=float, default=2.0)
    p.add_argument('--shape', choices=sorted(SHAPES), default='rect')
    p.add_argument('--candidates', type=int, default=1)
    p.add_argument('--solver')
    a = p.parse_args()
    best = None
    for k in range(a.candidates):
        rng = random.Random(a.seed * 1000 + k)
        tile, moves = generate(a, rng)
        rows = render(recentre(tile, a.mirror))
        if a.solver:
            write(a.out, a.title, a.note, rows, moves)
            e = effort(a.solver, a.out)
            if e is None:
                continue
            if best is None or e[1] > best[0][1]:
                best = (e, rows, moves)
        else:
            best = ((0, 0), rows, moves)
    if best is None:
        sys.exit('no candidate passed the solver')
    write(a.out, a.title, a.note, best[1], best[2])
    print(a.out, 'states %d dead ends %d' % best[0])


if __name__ == '__main__':
    main()
