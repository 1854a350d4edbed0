"""Props shared by the shop interiors. Every function draws into an Svg at the given place."""
from svg import *


def lantern(d, cx, cy, s=1.0, body=RED, glow=True):
    w, h = 15 * s, 20 * s
    if glow:
        d.glow(cx, cy, 34 * s, GOLD, 0.45)
    d.line(cx, cy - h - 8 * s, cx, cy - h, INK, 2)
    d.rect(cx - w * 0.55, cy - h - 3 * s, w * 1.1, 5 * s, INK, 1.5 * s)
    d.ellipse(cx, cy, w, h, d.rg(cx - w * 0.3, cy - h * 0.3, h * 1.3, [(0, "#FFD27A"), (0.45, EMBER if body == RED else body), (1, DEEP_RED if body == RED else body)]), INK, 2)
    for k in (-0.55, 0, 0.55):
        yy = cy + k * h
        ww = w * (1 - abs(k) ** 2 * 0.55)
        d.path("M%s,%s Q%s,%s %s,%s" % (f(cx - ww), f(yy), f(cx), f(yy + 3 * s), f(cx + ww), f(yy)), "none", DEEP_RED, 1.2, sop=0.7)
    d.ellipse(cx - w * 0.4, cy - h * 0.35, w * 0.2, h * 0.35, CREAM, op=0.45)
    d.rect(cx - w * 0.55, cy + h - 2 * s, w * 1.1, 5 * s, INK, 1.5 * s)
    d.line(cx, cy + h + 3 * s, cx, cy + h + 9 * s, GOLD, 2)


def string_lights(d, x1, x2, y, n, colors, sag=10):
    mid = (x1 + x2) / 2
    d.path("M%s,%s Q%s,%s %s,%s" % (f(x1), f(y), f(mid), f(y + sag * 2), f(x2), f(y)), "none", INK, 1.5)
    for i in range(n):
        t = (i + 0.5) / n
        x = x1 + (x2 - x1) * t
        yy = y + sag * 2 * 2 * t * (1 - t) * 1.0 + 3
        c = colors[i % len(colors)]
        d.glow(x, yy, 9, c, 0.55)
        d.circle(x, yy, 3.2, c, INK, 1)


def bottle(d, x, yb, h=34, color="#2F6B4A", label=PAPER, shape=0):
    w = 9 if shape == 0 else 11
    neck = h * 0.35
    d.path("M%s,%s V%s Q%s,%s %s,%s V%s H%s V%s Q%s,%s %s,%s V%s Z" % (
        f(x - w / 2), f(yb), f(yb - h + neck + 6), f(x - w / 2), f(yb - h + neck), f(x - 2.2), f(yb - h + neck - 3),
        f(yb - h), f(x + 2.2), f(yb - h + neck - 3), f(x + w / 2), f(yb - h + neck), f(x + w / 2),
        f(yb - h + neck + 6), f(yb)), color, INK, 1.5)
    d.rect(x - w / 2 + 1, yb - h * 0.45, w - 2, h * 0.22, label)
    d.line(x - w / 2 + 2.5, yb - h + neck + 4, x - w / 2 + 2.5, yb - 4, CREAM, 1.2, 0.5)


def shelf(d, x, y, w, colors, spacing=14, h=30, board=WOOD, backlit=None):
    if backlit:
        d.rect(x, y - h - 6, w, h + 6, d.lg([(0, backlit, 0.0), (1, backlit, 0.55)]))
    i = 0
    xx = x + 8
    while xx < x + w - 5:
        bottle(d, xx, y, h - (i % 3) * 4, colors[i % len(colors)], shape=i % 2)
        xx += spacing
        i += 1
    d.rect(x - 2, y, w + 4, 5, board, 1, INK, 1.5)


def counter(d, x, y, w, h, front, top, trim=None):
    d.rect(x + 4, y + 6, w, h, INK, 4, op=0.35)
    d.rect(x, y, w, h, front, 3, INK, 3)
    d.rect(x - 4, y - 6, w + 8, 9, top, 3, INK, 2.5)
    d.line(x + 2, y - 4, x + w - 2, y - 4, CREAM, 1.5, 0.45)
    if trim:
        d.line(x + 4, y + h * 0.5, x + w - 4, y + h * 0.5, trim, 2)


def stool(d, cx, yf, seat=RED, h=34):
    d.ellipse(cx, yf, 12, 3, INK, op=0.35)
    d.line(cx, yf - h + 6, cx, yf, INK, 3)
    d.line(cx - 8, yf, cx + 8, yf, INK, 3)
    d.line(cx - 7, yf - 12, cx + 7, yf - 12, INK, 2)
    d.ellipse(cx, yf - h + 4, 13, 5, seat, INK, 2)
    d.ellipse(cx - 3, yf - h + 2.5, 5, 1.5, CREAM, op=0.5)


def round_table(d, cx, yf, r=22, top=PAPER, leg=INK, h=34):
    d.ellipse(cx, yf, r * 0.7, 3, INK, op=0.35)
    d.line(cx, yf - h, cx, yf, leg, 3)
    d.line(cx - 10, yf, cx + 10, yf, leg, 3)
    d.ellipse(cx, yf - h, r, 5.5, top, INK, 2)


def sofa(d, x, yf, w, color, shade, h=44):
    d.rect(x + 3, yf - 6, w, 8, INK, 3, op=0.3)
    d.rect(x, yf - h, w, h - 8, color, 8, INK, 2.5)
    d.rect(x + 6, yf - h * 0.45, w - 12, h * 0.45 - 8, shade, 5, INK, 2)
    d.rect(x - 4, yf - h * 0.6, 12, h * 0.6 - 6, color, 5, INK, 2)
    d.rect(x + w - 8, yf - h * 0.6, 12, h * 0.6 - 6, color, 5, INK, 2)
    d.rect(x + 8, yf - h + 4, w * 0.4, 3, CREAM, 1.5, op=0.35)
    d.rect(x + 4, yf - 8, 4, 8, INK)
    d.rect(x + w - 8, yf - 8, 4, 8, INK)


def plant(d, x, yf, s=1.0, pot=AMBER):
    d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(x - 9 * s), f(yf - 18 * s), f(x + 9 * s), f(yf - 18 * s), f(x + 7 * s), f(yf), f(x - 7 * s), f(yf)), pot, INK, 2)
    for a, l in ((-0.7, 26), (-0.3, 34), (0.1, 38), (0.5, 30), (0.9, 24)):
        ex = x + math.sin(a) * l * s
        ey = yf - 18 * s - math.cos(a) * l * s
        d.path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
            f(x), f(yf - 18 * s), f(x + (ex - x) * 0.2 - 7 * s), f(yf - 18 * s + (ey - yf + 18 * s) * 0.6), f(ex), f(ey),
            f(x + (ex - x) * 0.8 + 7 * s), f(yf - 18 * s + (ey - yf + 18 * s) * 0.4), f(x), f(yf - 18 * s)), "#2E8C6A", INK, 1.5)


def chandelier(d, cx, y, s=1.0):
    d.glow(cx, y + 22 * s, 60 * s, GOLD, 0.4)
    d.line(cx, 0, cx, y, INK, 2)
    d.path("M%s,%s Q%s,%s %s,%s" % (f(cx - 34 * s), f(y + 12 * s), f(cx), f(y + 30 * s), f(cx + 34 * s), f(y + 12 * s)), "none", GOLD, 3)
    d.path("M%s,%s Q%s,%s %s,%s" % (f(cx - 20 * s), f(y + 6 * s), f(cx), f(y + 18 * s), f(cx + 20 * s), f(y + 6 * s)), "none", AMBER, 2.5)
    for k in range(-3, 4):
        x = cx + k * 11 * s
        yy = y + 12 * s + (1 - (k / 3.0) ** 2) * 13 * s
        d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(x), f(yy), f(x + 3 * s), f(yy + 6 * s), f(x), f(yy + 12 * s), f(x - 3 * s), f(yy + 6 * s)), CREAM, AMBER, 1)
    d.ellipse(cx, y + 4 * s, 8 * s, 5 * s, GOLD, INK, 1.5)


def neon(d, dpath, color, w=3, halo=9):
    d.path(dpath, "none", color, halo, sop=0.22)
    d.path(dpath, "none", color, w)
    d.path(dpath, "none", "#FFFFFF", max(1, w * 0.35), sop=0.7)


def spot_cone(d, xt, yt, xb, yb, wb, color, a=0.35):
    d.path("M%s,%s L%s,%s L%s,%s Z" % (f(xt - 4), f(yt), f(xb + wb / 2), f(yb), f(xb - wb / 2), f(yb)),
           d.lg([(0, color, a), (1, color, 0.03)]))


def frame_picture(d, x, y, w, h, inner, rim=GOLD):
    d.rect(x, y, w, h, rim, 2, INK, 2)
    d.rect(x + 4, y + 4, w - 8, h - 8, inner, 1, INK, 1)


def window_night(d, x, y, w, h):
    d.rect(x, y, w, h, d.lg([(0, "#0E0C2A"), (1, DUSK)]), 3, INK, 2.5)
    for i, (sx, sy) in enumerate(((0.2, 0.3), (0.7, 0.2), (0.45, 0.55), (0.85, 0.6))):
        d.circle(x + w * sx, y + h * sy, 1.2, CREAM)
    d.rect(x + w * 0.1, y + h * 0.7, w * 0.2, h * 0.3 - 2, MIDNIGHT)
    d.rect(x + w * 0.55, y + h * 0.6, w * 0.25, h * 0.4 - 2, MIDNIGHT)
    d.line(x + w / 2, y, x + w / 2, y + h, INK, 2)
    d.line(x, y + h / 2, x + w, y + h / 2, INK, 2)


def curtain(d, x, y, w, h, color, shade, side="left"):
    folds = max(2, int(w // 14))
    d.rect(x, y, w, h, color, 0, INK, 2)
    for i in range(1, folds):
        xx = x + w * i / folds
        d.line(xx, y + 4, xx, y + h - 2, shade, 2.5)
    d.rect(x - 3, y - 4, w + 6, 7, GOLD, 2, INK, 1.5)
