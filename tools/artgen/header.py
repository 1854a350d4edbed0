"""Header bar pieces (frames of the UI-kit sheet)."""
from props import *


def bar_base():
    d = Svg(640, 81)
    d.rect(0, 0, 640, 81, d.lg([(0, MIDNIGHT), (1, NIGHT)]))
    d.rect(0, 0, 640, 30, d.lg([(0, HAZE, 0.35), (1, HAZE, 0)]))
    d.rect(0, 73, 640, 4, GOLD)
    d.rect(0, 77, 640, 4, INK)
    for x in range(20, 640, 40):
        d.circle(x, 75, 1.6, CREAM)
    return d


def counter(w, icon):
    d = Svg(w, 50)
    d.rect(2, 6, w - 4, 40, INK, 20, op=0.4)
    d.rect(2, 2, w - 4, 42, d.lg([(0, NIGHT), (1, MIDNIGHT)]), 21, INK, 3)
    d.rect(5, 5, w - 10, 36, "none", 18, GOLD, 2)
    d.rect(50, 9, w - 80, 4, CREAM, 2, op=0.12)
    if icon == "coin":
        from items import coin
        coin(d, 24, 23, 17, 1.0)
    else:
        d.rect(6, 10, 38, 28, PINK, 4, INK, 2.5)
        d.circle(6, 24, 5, NIGHT)
        d.circle(44, 24, 5, NIGHT)
        d.star(25, 24, 8, GOLD, INK, 1.5)
    return d


def plus_button():
    d = Svg(44, 44)
    d.circle(22, 24, 19, INK, op=0.45)
    d.circle(22, 21, 19, d.lg([(0, EMBER), (1, RED)]), INK, 3)
    d.circle(22, 21, 15.5, "none", GOLD, 2)
    d.path("M22,12 V30 M13,21 H31", "none", CREAM, 5)
    return d


def setting_button():
    d = Svg(64, 64)
    d.circle(32, 35, 28, INK, op=0.4)
    d.circle(32, 32, 28, d.lg([(0, "#4A3C86"), (1, MIDNIGHT)]), INK, 3)
    d.circle(32, 32, 24.5, "none", GOLD, 2)
    pts = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 17 if i % 2 == 0 else 12.5
        pts.append((32 + r * math.cos(a), 32 + r * math.sin(a)))
    d.poly(pts, d.lg([(0, CREAM), (1, GOLD)]), INK, 2)
    d.circle(32, 32, 5.5, MIDNIGHT, INK, 2)
    d.path("M14,22 A20 20 0 0 1 26,12", "none", CREAM, 3, sop=0.7)
    return d


def news_bar():
    d = Svg(640, 50)
    d.rect(0, 0, 640, 50, d.lg([(0, PAPER), (1, PAPER_SHADE)]))
    d.rect(0, 0, 640, 3, INK)
    d.rect(0, 46, 640, 4, INK)
    d.rect(0, 3, 640, 3, GOLD)
    # a little megaphone at the left
    d.path("M10,20 L24,16 L36,8 V42 L24,34 L10,30 Z", RED, INK, 2.5)
    d.path("M42,16 q6,9 0,18", "none", INK, 2.5)
    return d


def pagedown_button():
    d = Svg(64, 44)
    d.rect(2, 6, 60, 36, INK, 14, op=0.4)
    d.rect(2, 2, 60, 36, d.lg([(0, "#FFE39A"), (1, GOLD)]), 14, INK, 3)
    d.rect(5, 5, 54, 30, "none", 11, CREAM, 1.5)
    d.path("M20,14 L32,26 L44,14", "none", INK, 5)
    return d
