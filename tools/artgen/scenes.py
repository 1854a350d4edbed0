"""Big pictures: the floor frame, the three sky levels and the splash."""
import random
from props import *


def building_frame():
    d = Svg(614, 259)
    d.rect(0, 0, 614, 259, d.lg([(0, "#4A3C86"), (1, "#2E2566")]))
    # brick courses on the pillars
    for y in range(62, 259, 14):
        off = 0 if (y // 14) % 2 else 7
        for x in range(-7 + off, 24, 14):
            d.rect(x + 1, y + 1, 12, 12, "#3B2E6E", 1.5, op=0.9)
        for x in range(574 - 7 + off, 614, 14):
            d.rect(x + 1, y + 1, 12, 12, "#3B2E6E", 1.5, op=0.9)
    # the sign strip that carries the floor's name and stars
    d.rect(0, 0, 614, 8, d.lg([(0, "#6B5CA8"), (1, "#3B2E6E")]))
    d.rect(0, 8, 614, 2, INK)
    d.rect(6, 13, 602, 40, d.lg([(0, "#221D52"), (1, "#141233")]), 10, INK, 3)
    d.rect(9, 16, 596, 34, "none", 8, GOLD, 2)
    d.rect(18, 19, 250, 6, CREAM, 3, op=0.08)
    d.rect(0, 55, 614, 4, GOLD)
    d.rect(0, 58, 614, 2, INK)
    # the bay the shop picture fills (only visible at its edges)
    d.rect(22, 59, 554, 200, "#0B0A1E")
    d.line(23, 60, 23, 259, INK, 3)
    d.line(575, 60, 575, 259, INK, 3)
    # right column: drain pipe and a small lantern on a bracket
    d.rect(596, 60, 8, 199, SLATE_DARK, 2, INK, 1.5)
    for y in (90, 170, 240):
        d.rect(593, y, 14, 4, INK)
    d.line(578, 120, 596, 120, INK, 2.5)
    lantern(d, 590, 150, 0.75)
    d.glow(12, 75, 20, GOLD, 0.35)
    d.circle(12, 75, 4, CREAM, INK, 1.5)
    return d


def sky(d, w, h, seed, level):
    rnd = random.Random(seed)
    d.rect(0, 0, w, h, d.lg([(0, "#0A0920"), (0.45, NIGHT), (0.8, MIDNIGHT), (1, DUSK)]))
    for _ in range(int(h * (0.12 + 0.05 * level))):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h * 0.8)
        r = rnd.choice((0.8, 1.0, 1.2, 1.6))
        d.circle(x, y, r, CREAM, op=rnd.uniform(0.4, 0.95))
    for _ in range(6 + 4 * level):
        x, y = rnd.uniform(20, w - 20), rnd.uniform(20, h * 0.7)
        d.glow(x, y, 12, CREAM, 0.4)
        d.star(x, y, 5, CREAM, None, points=4, inner=0.25)
    return rnd


def moon(d, cx, cy, r):
    d.glow(cx, cy, r * 3.2, GOLD, 0.25)
    d.circle(cx, cy, r, d.rg(cx - r * 0.3, cy - r * 0.3, r * 1.4, [(0, "#FFF7DD"), (0.7, CREAM), (1, "#F2D690")]), INK, 3)
    for dx, dy, rr in ((-0.3, 0.2, 0.18), (0.25, -0.2, 0.12), (0.3, 0.35, 0.1)):
        d.circle(cx + dx * r, cy + dy * r, rr * r, PAPER_SHADE, op=0.5)


def skyline(d, rnd, w, base, height, color, lit, count, windows=True, neon_chance=0.0, width=(40, 90)):
    x = -10
    while x < w:
        bw = rnd.uniform(*width)
        bh = rnd.uniform(height * 0.45, height)
        top = base - bh
        d.rect(x, top, bw, bh + 4, color, 2, INK, 2)
        if rnd.random() < 0.3:
            d.rect(x + bw * 0.4, top - 14, bw * 0.2, 14, color, 1, INK, 1.5)
            d.circle(x + bw * 0.5, top - 16, 2.5, RED)
            d.glow(x + bw * 0.5, top - 16, 8, RED, 0.6)
        if windows:
            for wy in range(int(top + 10), int(base - 8), 16):
                for wx in range(int(x + 6), int(x + bw - 10), 12):
                    if rnd.random() < lit:
                        d.rect(wx, wy, 6, 8, rnd.choice((CREAM, GOLD, "#FFE3A0")), 1)
        if rnd.random() < neon_chance:
            c = rnd.choice((PINK, TEAL, RED, GOLD))
            ny = rnd.uniform(top + 10, base - 40)
            d.rect(x + bw * 0.2 - 4, ny - 4, bw * 0.6 + 8, 30, c, 4, op=0.2)
            d.rect(x + bw * 0.2, ny, bw * 0.6, 22, "#141233", 3, c, 2.5)
        x += bw + rnd.uniform(-4, 6)


def sky_lanterns(d, rnd, w, y0, y1, n):
    for _ in range(n):
        x, y = rnd.uniform(20, w - 20), rnd.uniform(y0, y1)
        s = rnd.uniform(0.5, 1.0)
        d.glow(x, y, 26 * s, GOLD, 0.45)
        d.path("M%s,%s h%s l%s,%s h%s z" % (f(x - 6 * s), f(y - 9 * s), f(12 * s), f(2 * s), f(18 * s), f(-16 * s)),
               d.lg([(0, CREAM), (1, EMBER)]), INK, 1.2)


def background(level):
    w, h = 640, {1: 1280, 2: 1704, 3: 2272}[level]
    d = Svg(w, h)
    rnd = sky(d, w, h, 100 + level, level)
    moon(d, 150 if level != 2 else 470, 170 + 40 * level, 56 + 8 * level)
    if level >= 2:
        for k in range(2 * level):
            d.glow(rnd.uniform(0, w), rnd.uniform(h * 0.4, h * 0.8), 220, [PINK, TEAL, GOLD][k % 3], 0.08)
    if level >= 3:
        for cx, cy, c in ((470, 420, PINK), (200, 620, GOLD), (520, 860, TEAL)):
            for i in range(16):
                a = math.radians(i * 22.5)
                d.line(cx + 12 * math.cos(a), cy + 12 * math.sin(a), cx + 60 * math.cos(a), cy + 60 * math.sin(a), c, 3, 0.8)
                d.circle(cx + 66 * math.cos(a), cy + 66 * math.sin(a), 3, CREAM)
            d.glow(cx, cy, 80, c, 0.25)
    sky_lanterns(d, rnd, w, h * 0.25, h * 0.75, 4 + 8 * (level - 1))
    # far, middle and near rows of the district
    far = h - 260 - 60 * level
    skyline(d, rnd, w, h - 120, 220 + 120 * level, "#2A2466", 0.18, 0, True, 0.0, (50, 110))
    d.rect(0, far, w, h - far, d.lg_user([(0, HAZE, 0), (1, HAZE, 0.25)], far, h))
    skyline(d, rnd, w, h - 40, 160 + 60 * level, "#1E1848", 0.35, 0, True, 0.15 * level, (40, 90))
    skyline(d, rnd, w, h + 4, 90 + 20 * level, "#141233", 0.5, 0, True, 0.35, (50, 100))
    for k in range(2 + level):
        y = h - 150 + k * 40
        string_lights(d, -10, w + 10, y - 30 * level, 12, [RED, GOLD, CREAM], 10)
    d.rect(0, h - 60, w, 60, d.lg([(0, NIGHT, 0), (1, NIGHT, 0.9)]))
    return d


def splash():
    w, h = 640, 1136
    d = Svg(w, h)
    rnd = sky(d, w, h, 7, 2)
    moon(d, 500, 190, 70)
    sky_lanterns(d, rnd, w, 120, 600, 12)
    skyline(d, rnd, w, h - 200, 420, "#2A2466", 0.2, 0, True, 0.0, (50, 110))
    d.rect(0, 500, w, h - 500, d.lg_user([(0, HAZE, 0), (1, HAZE, 0.25)], 500, h))
    # the tower itself, floors stacked up to a lantern crown
    tx, tw = 190, 260
    top = 330
    d.glow(320, 520, 300, GOLD, 0.18)
    d.rect(tx + 6, top + 6, tw, h - 200 - top, INK, 4, op=0.4)
    d.rect(tx, top, tw, h - 200 - top, d.lg([(0, "#4A3C86"), (1, "#2E2566")]), 4, INK, 4)
    colors = [RED, PINK, TEAL, GOLD, EMBER]
    y = top + 20
    i = 0
    while y < h - 260:
        d.rect(tx + 14, y, tw - 28, 40, d.lg([(0, "#FFE3A0"), (1, AMBER)]), 3, INK, 2.5)
        c = colors[i % len(colors)]
        d.rect(tx + 14, y, tw - 28, 8, c, 2, INK, 1.5)
        for k in range(5):
            d.rect(tx + 26 + k * 44, y + 14, 28, 22, "#6E3A1C", 2, op=0.35)
        d.line(tx, y + 46, tx + tw, y + 46, INK, 3)
        y += 52
        i += 1
    d.rect(tx - 12, top - 14, tw + 24, 20, "#3B2E6E", 4, INK, 3)
    d.rect(tx - 12, top - 16, tw + 24, 4, GOLD)
    lantern(d, 320, top - 70, 2.4)
    for x in (tx - 6, tx + tw + 6):
        for k in range(6):
            lantern(d, x, top + 60 + k * 90, 0.8)
    # the street in front
    skyline(d, rnd, w, h - 120, 200, "#1E1848", 0.4, 0, True, 0.5, (60, 110))
    for k in range(3):
        string_lights(d, -10, w + 10, h - 330 + k * 70, 16, [RED, GOLD, CREAM, PINK], 14)
    d.rect(0, h - 150, w, 150, d.lg([(0, MIDNIGHT), (1, NIGHT)]))
    d.rect(0, h - 150, w, 4, INK)
    for x in range(30, w, 110):
        d.glow(x, h - 120, 46, GOLD, 0.3)
        lantern(d, x, h - 110, 0.9, glow=False)
    return d
