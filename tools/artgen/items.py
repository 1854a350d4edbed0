"""Item icons ic_item_l_TT_N (100 x 100), the level-up coin burst and the particle textures."""
from props import *

S = 100


def base(d, color):
    # every item sits on a soft round plate so the thirty read as one family
    d.circle(50, 53, 44, INK, op=0.35)
    d.circle(50, 50, 44, d.lg([(0, DUSK), (1, NIGHT)]), INK, 3)
    d.circle(50, 50, 40, "none", color, 2.5)
    d.glow(50, 38, 36, color, 0.35)


def mug(d):
    d.rect(28, 34, 36, 46, d.lg([(0, "#FFD27A"), (1, AMBER)]), 5, INK, 3)
    d.path("M64,44 h8 a8 8 0 0 1 8,8 v10 a8 8 0 0 1 -8,8 h-8", "none", INK, 5)
    d.path("M64,44 h8 a8 8 0 0 1 8,8 v10 a8 8 0 0 1 -8,8 h-8", "none", CREAM, 2)
    d.path("M26,36 q6,-14 18,-8 q8,-10 18,-2 q8,-2 6,10 z", "#FFFFFF", INK, 2.5)
    d.line(36, 48, 36, 72, CREAM, 3, 0.6)


def skewers(d):
    for k, dx in enumerate((-12, 2, 16)):
        d.line(24 + dx, 84, 62 + dx, 18, PAPER_SHADE, 3)
        for j in range(3):
            t = 0.35 + j * 0.17
            d.circle(24 + dx + 38 * t, 84 - 66 * t, 7, ["#A0522D", "#C0703A", "#8C3A1E"][(k + j) % 3], INK, 2)
    d.ellipse(50, 80, 30, 6, "#FFFFFF", INK, 2)


def sashimi(d):
    d.ellipse(50, 64, 36, 16, WOOD_LIGHT, INK, 3)
    for k, c in enumerate(("#F26B4A", "#FF8DC0", "#F26B4A", "#FFF2CC")):
        d.path("M%d,62 q10,-22 20,0 z" % (20 + k * 14), c, INK, 2)
    d.circle(72, 52, 5, "#2E8C6A", INK, 1.5)


def champ_bottle(d, gold=False):
    body = GOLD if gold else "#1F4A2E"
    d.path("M42,86 V46 Q42,36 47,32 V16 H53 V32 Q58,36 58,46 V86 Z", body, INK, 3)
    d.rect(46, 14, 8, 8, GOLD if not gold else CREAM, 1, INK, 1.5)
    d.rect(43, 54, 14, 16, CREAM if not gold else INK, 2, INK, 1.5)
    d.line(46, 40, 46, 80, CREAM, 2, 0.5)
    if gold:
        d.star(50, 62, 5, GOLD, None)
        for x, y in ((30, 28), (70, 36), (68, 74)):
            d.star(x, y, 5, CREAM, None, points=4, inner=0.3)


def fruit(d):
    d.ellipse(50, 72, 36, 12, "#FFFFFF", INK, 3)
    d.circle(36, 58, 11, "#F26B4A", INK, 2)
    d.circle(60, 56, 12, "#F5B83D", INK, 2)
    for x, y in ((46, 44), (52, 40), (48, 50)):
        d.circle(x, y, 5, "#6A2A8C", INK, 1.5)
    d.path("M66,66 q10,-20 16,-2 z", "#7AC74F", INK, 2)


def foot(d):
    d.path("M40,84 C28,84 28,66 34,56 C38,48 36,36 40,30 C46,22 58,26 58,38 C58,50 64,58 64,70 C64,82 52,84 40,84 Z", "#F8D3B0", INK, 3)
    for k, (x, y) in enumerate(((44, 22), (52, 20), (59, 23), (64, 29), (67, 36))):
        d.circle(x + 4, y - 2 + k, 3.5 - k * 0.3, "#F8D3B0", INK, 1.5)
    for x, y in ((46, 50), (50, 66)):
        d.circle(x, y, 3, RED)


def towel_hands(d):
    d.rect(22, 58, 56, 22, "#FFFFFF", 8, INK, 3)
    d.line(28, 66, 72, 66, TEAL, 2)
    d.path("M30,56 q4,-22 14,-22 q6,0 6,10 v12 z", "#F8D3B0", INK, 2.5)
    d.path("M70,56 q-4,-22 -14,-22 q-6,0 -6,10 v12 z", "#F8D3B0", INK, 2.5)


def oil(d):
    d.path("M36,84 V52 Q36,42 50,42 Q64,42 64,52 V84 Z", "#B5651D", INK, 3)
    d.rect(44, 28, 12, 14, CREAM, 2, INK, 2)
    d.circle(50, 22, 6, INK)
    d.rect(40, 58, 20, 14, PAPER, 2, INK, 1.5)
    d.path("M50,62 q-5,5 0,8 q5,-3 0,-8 z", "#2E8C6A")
    d.path("M72,30 q-6,8 0,12 q6,-4 0,-12 z", "#FFE3A0", INK, 1.5)


def dart(d, soft=False, case=False):
    if case:
        d.rect(20, 30, 60, 44, INK, 6)
        d.rect(24, 34, 52, 36, RED, 4, INK, 1.5)
    for k in range(3 if case else 1):
        dy = (k - 1) * 12 if case else 0
        x1, y1, x2, y2 = (28, 62 + dy, 74, 48 + dy) if case else (24, 78, 74, 28)
        d.line(x1, y1, x2, y2, SLATE if not soft else PINK, 4 if not case else 3)
        mx, my = x1 + (x2 - x1) * 0.55, y1 + (y2 - y1) * 0.55
        d.line(x1 + (x2 - x1) * 0.3, y1 + (y2 - y1) * 0.3, mx, my, GOLD, 6 if not case else 4)
        d.poly([(x2, y2), (x2 + 12, y2 - 4 if not case else y2 - 6), (x2 + 4, y2 + 10 if not case else y2 + 2)], TEAL if not soft else CREAM, INK, 1.5)
    if soft and not case:
        d.circle(34, 70, 4, PINK, INK, 1)


def cocktail(d):
    d.path("M24,30 H76 L50,58 Z", d.lg([(0, PINK), (1, "#C0307A")]), INK, 3)
    d.line(50, 58, 50, 80, INK, 3)
    d.line(38, 82, 62, 82, INK, 4)
    d.circle(70, 28, 8, "#7AC74F", INK, 2)
    d.line(40, 22, 58, 40, CREAM, 2)


def tequila(d):
    d.path("M32,40 H58 L54,82 H36 Z", d.lg([(0, "#FFF2CC"), (1, GOLD)]), INK, 3)
    d.path("M60,30 a14 14 0 0 1 20,18 z", "#7AC74F", INK, 2.5)
    d.ellipse(45, 40, 13, 3, CREAM, INK, 1.5)
    for x, y in ((26, 30), (70, 70), (24, 66)):
        d.circle(x, y, 2.5, "#FFFFFF")


def fancy_glass(d):
    d.path("M30,24 Q30,58 50,62 Q70,58 70,24 Z", d.lg([(0, TEAL), (1, "#2A8C8C")]), INK, 3)
    d.line(50, 62, 50, 80, INK, 3)
    d.ellipse(50, 82, 14, 3, GOLD, INK, 2)
    d.path("M42,20 l6,-12", "none", PINK, 3)
    d.star(64, 44, 6, GOLD)


def chip(d):
    d.circle(50, 50, 28, RED, INK, 3)
    for k in range(8):
        a = math.radians(k * 45)
        d.rect(50 + 22 * math.cos(a) - 3, 50 + 22 * math.sin(a) - 3, 6, 6, CREAM, 1)
    d.circle(50, 50, 16, CREAM, INK, 2)
    d.star(50, 50, 9, GOLD, INK, 1.5)


def roulette(d):
    d.circle(50, 50, 32, WOOD_LIGHT, INK, 3)
    for k in range(12):
        a0, a1 = math.radians(k * 30), math.radians(k * 30 + 30)
        c = [RED, INK][k % 2] if k else "#2E8C6A"
        d.path("M50,50 L%s,%s A26 26 0 0 1 %s,%s Z" % (f(50 + 26 * math.cos(a0)), f(50 + 26 * math.sin(a0)), f(50 + 26 * math.cos(a1)), f(50 + 26 * math.sin(a1))), c)
    d.circle(50, 50, 12, GOLD, INK, 2)
    d.line(50, 38, 50, 62, INK, 2)
    d.line(38, 50, 62, 50, INK, 2)
    d.circle(66, 36, 4, "#FFFFFF", INK, 1)


def vip_room(d):
    d.rect(30, 20, 40, 62, d.lg([(0, RED), (1, DEEP_RED)]), 4, INK, 3)
    d.rect(26, 16, 48, 8, GOLD, 2, INK, 2)
    d.rect(36, 30, 28, 20, "none", 2, GOLD, 2)
    d.circle(62, 56, 3, GOLD, INK, 1)
    d.line(20, 84, 80, 84, GOLD, 4)
    d.star(50, 40, 7, GOLD, INK, 1.2)


def turntable(d):
    d.rect(18, 34, 64, 44, "#2B2640", 6, INK, 3)
    d.circle(42, 56, 16, INK)
    d.circle(42, 56, 14, "none", HAZE, 1)
    d.circle(42, 56, 5, PINK)
    d.line(70, 40, 56, 60, CREAM, 3)
    for k in range(3):
        d.rect(64 + k * 5, 66, 3, 8, TEAL)


def mirrorball(d):
    d.line(50, 10, 50, 22, INK, 2)
    d.circle(50, 50, 28, d.rg(40, 40, 40, [(0, "#FFFFFF"), (0.5, "#B9B3D8"), (1, SLATE_DARK)]), INK, 3)
    for k in (-2, -1, 0, 1, 2):
        d.line(50 - math.sqrt(max(0, 784 - (k * 9) ** 2)), 50 + k * 9, 50 + math.sqrt(max(0, 784 - (k * 9) ** 2)), 50 + k * 9, INK, 1)
    for rx in (10, 20):
        d.ellipse(50, 50, rx, 28, "none", INK, 1)
    d.star(72, 26, 6, CREAM, None, points=4, inner=0.3)


def vip_seat(d):
    d.rect(16, 40, 68, 30, d.lg([(0, "#A3285E"), (1, "#7A1B47")]), 10, INK, 3)
    d.rect(22, 58, 56, 16, "#7A1B47", 5, INK, 2)
    d.rect(12, 52, 14, 24, "#A3285E", 6, INK, 2)
    d.rect(74, 52, 14, 24, "#A3285E", 6, INK, 2)
    d.line(24, 78, 24, 84, INK, 3)
    d.line(76, 78, 76, 84, INK, 3)
    d.path("M38,30 l4,-8 l8,6 l8,-6 l4,8 z", GOLD, INK, 1.5)


def whisky(d):
    d.path("M30,36 H70 L66,80 H34 Z", "#FFFFFF", INK, 3, op=0.45)
    d.path("M32,54 H68 L66,80 H34 Z", AMBER, INK, 2)
    d.rect(40, 46, 14, 14, "#DFF6FF", 2, INK, 1.5, op=0.9)
    d.line(36, 40, 38, 76, CREAM, 2, 0.7)


def wine(d):
    d.path("M62,84 V44 Q62,34 66,30 V14 H72 V30 Q76,34 76,44 V84 Z", "#5C1A28", INK, 2.5)
    d.path("M22,28 H50 Q50,56 36,58 Q22,56 22,28 Z", "#FFFFFF", INK, 2.5, op=0.5)
    d.path("M23,40 H49 Q47,56 36,58 Q25,56 23,40 Z", DEEP_RED)
    d.line(36, 58, 36, 80, INK, 2.5)
    d.line(26, 82, 46, 82, INK, 3)


def vintage(d):
    d.path("M38,86 V48 Q38,38 45,34 V16 H55 V34 Q62,38 62,48 V86 Z", "#3E2014", INK, 3)
    d.rect(42, 56, 16, 18, PAPER, 1, INK, 1.5)
    d.rect(45, 10, 10, 8, DEEP_RED, 1, INK, 1.5)
    d.path("M26,30 q6,-10 12,0", "none", PAPER_SHADE, 2)
    d.path("M64,26 q6,-10 12,0", "none", PAPER_SHADE, 2)
    d.star(50, 65, 5, GOLD, INK, 1)


def stage_icon(d):
    d.rect(16, 26, 68, 8, "#A3203A", 1, INK, 2)
    d.rect(16, 30, 14, 46, "#A3203A", 2, INK, 2)
    d.rect(70, 30, 14, 46, "#A3203A", 2, INK, 2)
    d.rect(14, 72, 72, 12, WOOD_LIGHT, 2, INK, 2.5)
    d.star(50, 52, 12, GOLD)


def spotlight(d):
    spot_cone(d, 40, 38, 60, 86, 50, CREAM, 0.7)
    d.rect(24, 20, 30, 22, SLATE_DARK, 4, INK, 3, extra=' transform="rotate(30 39 31)"')
    d.circle(50, 40, 8, CREAM, INK, 2)


def band(d):
    d.path("M40,22 C48,22 50,30 50,40 L50,66 C50,80 34,84 28,74 C24,66 32,60 38,64", "none", INK, 8)
    d.path("M40,22 C48,22 50,30 50,40 L50,66 C50,80 34,84 28,74 C24,66 32,60 38,64", "none", GOLD, 4)
    d.circle(62, 70, 10, "none", INK, 0)
    for x, y in ((66, 30), (74, 46)):
        d.ellipse(x, y, 5, 4, CREAM, INK, 1.5)
        d.line(x + 5, y, x + 5, y - 14, CREAM, 2)


def nomination(d):
    d.line(50, 84, 50, 46, "#2E8C6A", 4)
    d.path("M50,60 q-14,-4 -16,8 q12,2 16,-8 z", "#2E8C6A", INK, 1.5)
    d.circle(50, 36, 16, RED, INK, 3)
    d.path("M42,32 q8,-10 16,0 q-8,10 -16,0 z", DEEP_RED)
    d.path("M44,40 q6,-6 12,0", "none", DEEP_RED, 2)


def champ_tower(d):
    for r in range(3):
        n = 3 - r
        y = 84 - r * 20
        for k in range(n):
            x = 50 + (k - (n - 1) / 2) * 22
            d.path("M%s,%s L%s,%s L%s,%s Z" % (f(x - 10), f(y - 20), f(x + 10), f(y - 20), f(x), f(y - 8)), GOLD, INK, 1.5)
            d.line(x, y - 8, x, y, INK, 1.5)
    d.star(50, 16, 6, CREAM, None, points=4, inner=0.3)


def cake(d):
    d.rect(22, 56, 56, 26, "#FFF7EE", 4, INK, 3)
    d.rect(30, 38, 40, 20, "#FFF7EE", 4, INK, 2.5)
    d.path("M22,62 q7,6 14,0 q7,6 14,0 q7,6 14,0 q7,6 14,0", "none", PINK, 3)
    for x in (40, 50, 60):
        d.rect(x - 2, 26, 4, 12, PINK, 1, INK, 1)
        d.path("M%d,24 q-3,-5 0,-9 q3,4 0,9 z" % x, GOLD)
    d.circle(36, 48, 3, RED)
    d.circle(64, 48, 3, RED)


ITEMS = {
    1: (RED, [mug, skewers, sashimi]),
    2: (PINK, [lambda d: champ_bottle(d), fruit, lambda d: champ_bottle(d, True)]),
    3: (TEAL, [foot, towel_hands, oil]),
    4: (TEAL, [lambda d: dart(d), lambda d: dart(d, soft=True), lambda d: dart(d, case=True)]),
    5: (PINK, [cocktail, tequila, fancy_glass]),
    6: (GOLD, [chip, roulette, vip_room]),
    7: (PINK, [turntable, mirrorball, vip_seat]),
    8: (AMBER, [whisky, wine, vintage]),
    9: (GOLD, [stage_icon, spotlight, band]),
    10: (GOLD, [nomination, champ_tower, cake]),
}


def item_icon(t, n):
    d = Svg(S, S)
    color, fns = ITEMS[t]
    base(d, color)
    fns[n - 1](d)
    d.path("M22,30 A32 32 0 0 1 40,14", "none", CREAM, 3, sop=0.6)
    return d


def coin(d, cx, cy, r, tilt=1.0):
    d.ellipse(cx, cy + r * 0.12, r, r * tilt, AMBER, INK, max(1.5, r * 0.12))
    d.ellipse(cx, cy, r * 0.86, r * 0.86 * tilt, d.lg([(0, "#FFE39A"), (0.55, GOLD), (1, "#E99A2A")]))
    d.ellipse(cx, cy, r * 0.55, r * 0.62 * tilt, "none", AMBER, max(1, r * 0.1))
    d.ellipse(cx - r * 0.35, cy - r * 0.35 * tilt, r * 0.18, r * 0.12 * tilt + 0.5, CREAM, op=0.9)


def money_frame(i):
    """Frame i of 40 (money_b_30 .. money_b_69): a fountain of coins that bursts up and rains down."""
    d = Svg(252, 196)
    t = i / 39.0
    d.glow(126, 120, 110 * (1 - t * 0.6), GOLD, 0.45 * (1 - t) + 0.05)
    if t < 0.25:
        for k in range(12):
            a = math.radians(k * 30 + 15)
            r0, r1 = 20 + 140 * t, 40 + 200 * t
            d.line(126 + r0 * math.cos(a), 120 + r0 * math.sin(a), 126 + r1 * math.cos(a), 120 + r1 * math.sin(a), CREAM, 4, 1 - t * 4)
    import random
    rnd = random.Random(11)
    for k in range(18):
        vx = rnd.uniform(-150, 150)
        vy = rnd.uniform(-330, -200)
        spin = rnd.uniform(2, 8)
        tt = t * 1.25
        x = 126 + vx * tt
        y = 150 + vy * tt + 420 * tt * tt
        r = rnd.uniform(9, 15)
        if -r < x < 252 + r and -r < y < 196 + r:
            coin(d, x, y, r, abs(math.cos(spin * tt * 3)) * 0.8 + 0.2)
    # the pile the fountain springs from
    for k, (x, y) in enumerate(((100, 176), (126, 172), (152, 176), (113, 164), (139, 164), (126, 156))):
        if k < 6 - int(t * 3):
            coin(d, x, y, 14, 0.45)
    for k in range(6):
        a = rnd.uniform(0, 6.28)
        rr = rnd.uniform(30, 110) * (0.5 + t)
        d.star(126 + rr * math.cos(a), 110 + rr * math.sin(a) * 0.7, 6, CREAM, None, points=4, inner=0.3)
    return d


def particle_coin():
    d = Svg(32, 32)
    coin(d, 16, 15, 13, 1.0)
    return d


def confetti_piece():
    # white, so the emitter's colours tint it; a fold line gives it a paper feel when it spins
    d = Svg(16, 24)
    d.rect(2, 2, 12, 20, "#FFFFFF", 2)
    d.path("M2,12 L14,10 V22 H2 Z", "#E6E0F0")
    return d
