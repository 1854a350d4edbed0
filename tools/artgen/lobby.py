"""The lobby storey: its front, the visitors' walking frames, the catcher, the spotlight cones, the
exclamation mark, the small coin shower, and the fever pieces (gauge, banner plate, star)."""
import math
import random

from svg import (Svg, INK, NIGHT, MIDNIGHT, DUSK, HAZE, RED, DEEP_RED, EMBER, GOLD, AMBER, CREAM, PAPER,
                 PAPER_SHADE, PINK, TEAL, SLATE, SLATE_DARK, WOOD, WOOD_DARK, f)
import props
from items import coin

SKIN, SKIN_SHADE = "#F7D4B0", "#D9A47C"

# Per kind: canvas width, figure scale, and its look. Every figure faces left; the right-walking files
# mirror the same frames.
KINDS = {
    "girl_1": dict(w=80, s=1.0),
    "man_1": dict(w=80, s=1.0),
    "man_3": dict(w=80, s=0.92),
    "man_4": dict(w=100, s=1.05),
    "man_6": dict(w=80, s=1.0),
    "man_7": dict(w=80, s=0.95),
    "man_5": dict(w=130, s=1.55),
}
SWING = (20, 0, -20, 0)   # leg angle per walking frame
BOB = (0, -2, 0, -2)


def g_open(d, t):
    d.add('<g transform="%s">' % t)


def g_close(d):
    d.add("</g>")


def limb(d, x, y, length, width, angle, fill, foot=None, foot_len=0):
    """A rounded limb hanging from (x, y), turned by angle degrees (positive swings forward = left)."""
    g_open(d, "rotate(%s %s %s)" % (f(angle), f(x), f(y)))
    d.rect(x - width / 2, y - width / 4, width, length + width / 4, fill, width / 2, INK, 2)
    if foot:
        d.ellipse(x - foot_len * 0.35, y + length, foot_len / 2, width * 0.42, foot, INK, 2)
    g_close(d)


def head(d, cx, cy, r, hair, style):
    if style == "long":
        d.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
            f(cx - r * 0.6), f(cy - r * 0.4), f(cx + r * 1.5), f(cy - r * 0.2), f(cx + r * 1.2), f(cy + r * 2.2),
            f(cx + r * 0.1), f(cy + r * 2.0), f(cx + r * 0.3), f(cy + r), f(cx - r * 0.6), f(cy - r * 0.4)),
            hair, INK, 2)
    d.circle(cx, cy, r, d.lg([(0, "#FFE6CC"), (1, SKIN)]), INK, 2)
    d.circle(cx + r * 0.55, cy + r * 0.1, r * 0.28, SKIN_SHADE)  # ear
    if style in ("long", "neat", "spiky"):
        top = {"long": 1.05, "neat": 1.0, "spiky": 1.05}[style]
        d.path("M%s,%s A%s,%s 0 0 1 %s,%s Q%s,%s %s,%s Z" % (
            f(cx - r * top), f(cy - r * 0.05), f(r * top), f(r * top), f(cx + r * top), f(cy + r * 0.1),
            f(cx + r * 0.2), f(cy - r * 0.55), f(cx - r * top), f(cy - r * 0.05)), hair, INK, 2)
        if style == "spiky":
            for k in range(3):
                x = cx - r * 0.6 + k * r * 0.6
                d.poly([(x - 4, cy - r * 0.8), (x + 2, cy - r * 1.45), (x + 5, cy - r * 0.75)], hair, INK, 1.5)
    elif style == "bald":
        d.path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(cx - r * 0.7), f(cy - r * 0.5), f(r), f(r), f(cx + r * 0.1),
                                                f(cy - r * 0.95)), "none", CREAM, 2, sop=0.8)
    elif style == "grey":
        d.path("M%s,%s Q%s,%s %s,%s" % (f(cx + r * 0.2), f(cy - r * 0.9), f(cx + r * 1.1), f(cy - r * 0.6),
                                         f(cx + r * 0.9), f(cy + r * 0.4)), "#D8D4E6", INK, 2)
    # eye and blush, looking left
    d.ellipse(cx - r * 0.45, cy - r * 0.05, r * 0.12, r * 0.18, INK)
    d.circle(cx - r * 0.5, cy - r * 0.12, r * 0.05, CREAM)
    d.circle(cx - r * 0.35, cy + r * 0.38, r * 0.16, EMBER, op=0.45)
    d.path("M%s,%s q%s,%s %s,0" % (f(cx - r * 0.8), f(cy + r * 0.45), f(r * 0.15), f(r * 0.15), f(r * 0.3)),
           "none", INK, 1.5)


def visitor_frame(kind, n):
    k = KINDS[kind]
    s = k["s"]
    w = k["w"]
    h = int(round(96 * s)) + 4 if kind != "man_5" else 170
    d = Svg(w, h)
    cx = w / 2
    feet = h - 3
    bob = BOB[n] * s
    sw = SWING[n]
    g_open(d, "translate(%s %s) scale(%s) translate(%s %s)" % (f(cx), f(feet + bob), f(s), f(-40), f(-93)))
    _figure(d, kind, sw)
    g_close(d)
    return d


def _figure(d, kind, sw):
    """Draws one figure in a 80 x 93 frame with the feet at y = 93, the centre at x = 40."""
    # the ground shadow
    d.ellipse(40, 91, 20, 3.5, INK, op=0.35)
    looks = {
        "girl_1": dict(top=PINK, top2="#C23A7C", leg=SKIN, shoe=RED, hair="#5A2E4A", style="long", skirt=True),
        "man_1": dict(top="#8E8AA8", top2=SLATE_DARK, leg=SLATE_DARK, shoe=INK, hair=INK, style="neat", tie=RED),
        "man_3": dict(top=TEAL, top2="#1F8F85", leg=PAPER_SHADE, shoe=WOOD_DARK, hair=None, style="bald",
                      shades=True, dots=True, wide=1.15),
        "man_4": dict(top=GOLD, top2=AMBER, leg="#3B2E6E", shoe=INK, hair=INK, style="spiky", wide=1.45,
                      band=CREAM, obi=RED),
        "man_6": dict(top=HAZE, top2="#4A3C86", leg="#3E5C9A", shoe=CREAM, hair="#2A1A10", style="neat", cap=RED,
                      hood=True),
        "man_7": dict(top="#2F6B4A", top2="#1D4A33", leg="#1D4A33", shoe=WOOD, hair="#D8D4E6", style="grey",
                      cane=True, beard=True),
        "man_5": dict(top=CREAM, top2=PAPER_SHADE, leg=PAPER_SHADE, shoe=GOLD, hair=INK, style="spiky",
                      shades=True, sign=True, tie=PINK),
    }[kind]
    wide = looks.get("wide", 1.0)
    hip_y, leg_len = 62, 26
    # the far leg and arm, a shade darker
    limb(d, 42, hip_y, leg_len, 9 * min(wide, 1.2), -sw, _dark(looks["leg"]), looks["shoe"], 13)
    if looks.get("sign"):
        _signboard(d)
    limb(d, 44, 38, 22, 8, sw * 0.8, looks["top2"], None)
    d.circle(44 - math.sin(math.radians(sw * 0.8)) * 22, 38 + math.cos(math.radians(sw * 0.8)) * 22, 4.2, SKIN,
             INK, 1.5)
    # the body
    bw = 24 * wide
    if looks.get("skirt"):
        d.path("M%s,34 L%s,34 L%s,68 Q40,72 %s,68 Z" % (f(40 - bw / 2 + 2), f(40 + bw / 2 - 2), f(40 + bw / 2 + 7),
                                                      f(40 - bw / 2 - 7)), d.lg([(0, looks["top"]), (1, looks["top2"])]),
               INK, 2)
        d.path("M%s,50 L%s,50" % (f(40 - bw / 2), f(40 + bw / 2)), "none", CREAM, 2, sop=0.7)
    else:
        d.rect(40 - bw / 2, 33, bw, 32, d.lg([(0, looks["top"]), (1, looks["top2"])]), 8 * wide, INK, 2)
        d.path("M%s,37 q4,-2 8,0" % f(40 - bw / 2 + 4), "none", CREAM, 2, sop=0.6)
    if looks.get("tie"):
        d.poly([(37, 34), (41, 34), (40.5, 48), (39, 51), (37.5, 48)], looks["tie"], INK, 1.5)
    if looks.get("dots"):
        for x, y in ((34, 42), (44, 40), (39, 50), (47, 54), (33, 56)):
            d.circle(x, y, 2.2, CREAM)
    if looks.get("obi"):
        d.rect(40 - bw / 2, 52, bw, 6, looks["obi"], 2, INK, 1.5)
        d.path("M40,34 L34,52" , "none", INK, 1.5)
    if looks.get("hood"):
        d.path("M33,34 Q40,42 47,34", "none", _dark(looks["top"]), 4)
    if looks.get("sign") or kind == "man_1":
        d.path("M36,34 L40,44 L44,34", "none", CREAM, 2)
    # head
    hy = 19
    head(d, 40, hy, 13 if not looks.get("sign") else 12, looks["hair"] or SKIN, looks["style"])
    if looks.get("shades"):
        d.rect(27, hy - 4, 12, 6, PINK if looks.get("sign") else INK, 3, INK, 1.5)
        d.line(39, hy - 1, 47, hy - 2, INK, 1.5)
    if looks.get("band"):
        d.rect(27, hy - 8, 26, 4, looks["band"], 2, INK, 1.2)
    if looks.get("cap"):
        d.path("M28,%s A12,10 0 0 1 52,%s Z" % (f(hy - 4), f(hy - 4)), looks["cap"], INK, 2)
        d.rect(46, hy - 6, 12, 4, looks["cap"], 2, INK, 1.5)
    if looks.get("beard"):
        d.path("M29,%s Q34,%s 42,%s" % (f(hy + 6), f(hy + 16), f(hy + 8)), "#D8D4E6", INK, 1.5)
    # the near leg and arm
    limb(d, 38, hip_y, leg_len, 9 * min(wide, 1.2), sw, looks["leg"], looks["shoe"], 13)
    arm = -sw * 0.8
    limb(d, 37, 38, 22, 8, arm, looks["top"], None)
    hx = 37 - math.sin(math.radians(arm)) * 22
    hy2 = 38 + math.cos(math.radians(arm)) * 22
    d.circle(hx, hy2, 4.2, SKIN, INK, 1.5)
    if kind == "man_1":
        d.rect(hx - 7, hy2 + 2, 14, 10, WOOD, 2, INK, 1.5)
        d.line(hx - 3, hy2 + 2, hx + 3, hy2 + 2, GOLD, 2)
    if kind == "girl_1":
        d.rect(hx - 5, hy2 + 2, 10, 8, GOLD, 3, INK, 1.5)
    if looks.get("cane"):
        d.line(hx, hy2, hx - 4, 92, WOOD, 3)


def _signboard(d):
    """The fever visitor's tall lantern signboard on its pole, carried over the shoulder."""
    d.line(48, 44, 60, -8, WOOD_DARK, 4)
    d.rect(47, -50, 26, 44, d.lg([(0, EMBER), (0.5, RED), (1, DEEP_RED)]), 10, INK, 2)
    d.rect(47, -53, 26, 6, GOLD, 2, INK, 1.5)
    d.rect(47, -9, 26, 6, GOLD, 2, INK, 1.5)
    d.glow(60, -28, 22, PINK, 0.35)
    d.star(60, -28, 8, PINK, INK, 1.5)


def _dark(color):
    c = color.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02X%02X%02X" % (int(r * 0.72), int(g * 0.72), int(b * 0.72))


def fever_visitor_frame(n):
    """The fever visitor: drawn on a tall canvas so that the sign above his head fits."""
    d = Svg(130, 200)
    bob = BOB[n] * 1.3
    g_open(d, "translate(60 %s) scale(1.3) translate(-40 -93)" % f(197 + bob))
    _figure(d, "man_5", SWING[n])
    g_close(d)
    return d


def catcher_frame(n):
    """The lobby's greeter by the right door: a lantern-red coat, a gold cap, a net for the guests' coins."""
    d = Svg(70, 90)
    lift = (0, -3)[n]
    d.ellipse(35, 87, 18, 3, INK, op=0.35)
    limb(d, 30, 60, 24, 9, 0, MIDNIGHT, INK, 12)
    limb(d, 40, 60, 24, 9, 0, MIDNIGHT, INK, 12)
    d.rect(23, 32 + lift, 24, 32, d.lg([(0, EMBER), (1, RED)]), 8, INK, 2)
    d.rect(23, 54 + lift, 24, 5, GOLD, 2, INK, 1.2)
    for y in (38, 46):
        d.circle(35, y + lift, 1.8, GOLD)
    # one arm waves the guests in
    wave = (-150, -120)[n]
    limb(d, 26, 36 + lift, 20, 7, -wave, RED, None)
    limb(d, 44, 36 + lift, 20, 7, 10, RED, None)
    head(d, 35, 19 + lift, 12, "#5A2E4A", "neat")
    d.rect(24, 5 + lift, 22, 7, GOLD, 3, INK, 1.5)
    d.rect(22, 10 + lift, 26, 3, AMBER, 1.5, INK, 1)
    return d


def exclamation():
    d = Svg(44, 52)
    d.glow(22, 24, 22, GOLD, 0.5)
    pts = []
    for i in range(16):
        r = 19 if i % 2 == 0 else 14
        a = math.radians(i * 22.5 - 90)
        pts.append((22 + r * math.cos(a), 24 + r * math.sin(a)))
    d.poly(pts, d.lg([(0, CREAM), (1, GOLD)]), INK, 2)
    d.path("M19,11 L25,11 L23.5,29 L20.5,29 Z", RED, INK, 1.5)
    d.circle(22, 35, 3.2, RED, INK, 1.5)
    return d


def spot_cone(color):
    """A spotlight's beam, its lamp at the top centre, fading toward the street."""
    d = Svg(220, 400)
    d.path("M104,8 L116,8 L210,400 L10,400 Z", d.lg_user([(0, color, 0.75), (0.6, color, 0.28), (1, color, 0)], 8, 400))
    d.path("M107,8 L113,8 L150,400 L70,400 Z", d.lg_user([(0, CREAM, 0.7), (1, CREAM, 0)], 8, 400))
    d.rect(96, 0, 28, 14, SLATE_DARK, 5, INK, 2)
    d.circle(110, 12, 6, CREAM)
    return d


def lantern_glow():
    d = Svg(80, 80)
    d.glow(40, 40, 40, GOLD, 0.7)
    return d


def lobby_front():
    """640 x 367: the street (bottom 148) and the building's ground floor with its two entrances."""
    d = Svg(640, 367)
    street_top = 219   # the kerb where the building meets the street
    porch = 200         # the doors' sill
    # the wall
    d.rect(0, 0, 640, street_top, d.lg([(0, "#4A3C86"), (1, "#2E2566")]))
    for row in range(7):
        y = 6 + row * 14
        for col in range(24):
            x = (col * 28) + (14 if row % 2 else 0) - 6
            d.rect(x, y, 24, 10, DUSK, 1.5, op=0.55)
    # the cornice and the sign
    d.rect(0, 0, 640, 12, d.lg([(0, HAZE), (1, DUSK)]), 0, INK, 2)
    d.rect(0, 12, 640, 4, GOLD)
    d.rect(230, 20, 180, 44, d.lg([(0, PAPER), (1, PAPER_SHADE)]), 12, INK, 3)
    d.rect(236, 26, 168, 32, "none", 8, RED, 2)
    props.lantern(d, 320, 42, 0.55)
    for x in (258, 382):
        d.circle(x, 42, 5, GOLD, INK, 1.5)
    # lantern strings along the top
    props.string_lights(d, 0, 640, 74, 16, [RED, GOLD, EMBER, PINK], 8)
    # the two entrances
    for cx in (135, 440):
        _entrance(d, cx, porch)
    # the window between them, a warm bar inside
    d.rect(214, 96, 146, 86, INK, 8)
    d.rect(220, 102, 134, 74, d.lg([(0, CREAM), (1, GOLD)]), 6)
    for x in (244, 288, 332):
        d.rect(x, 150, 24, 26, DUSK, 4, op=0.9)
        d.circle(x + 12, 144, 8, DUSK, op=0.9)
    d.rect(220, 168, 134, 8, WOOD, 2)
    d.path("M226,106 L262,106 L236,170 L226,170 Z", CREAM, op=0.5)
    d.rect(214, 96, 146, 86, "none", 8, INK, 3)
    # the right-hand corner where the greeter stands
    d.rect(540, 96, 80, 86, INK, 8)
    d.rect(546, 102, 68, 74, d.lg([(0, "#FFB3D6"), (1, PINK)]), 6, op=0.85)
    props.neon(d, "M560,150 L580,120 L600,150", TEAL, 3, 8)
    d.rect(20, 96, 40, 86, INK, 8)
    d.rect(26, 102, 28, 74, d.lg([(0, CREAM), (1, GOLD)]), 5, op=0.8)
    # the porch and its step
    d.rect(0, porch, 640, street_top - porch, d.lg([(0, PAPER_SHADE), (1, WOOD)]), 0, INK, 2)
    d.rect(0, porch, 640, 3, CREAM, op=0.6)
    # the street: paving under lantern light
    d.rect(0, street_top, 640, 367 - street_top, d.lg([(0, "#2A2360"), (1, NIGHT)]))
    for k in range(9):
        x = -40 + k * 84
        d.line(x, 367, x + 40, street_top, MIDNIGHT, 2, 0.8)
    for y in (255, 300, 345):
        d.line(0, y, 640, y, MIDNIGHT, 1.5, 0.6)
    for cx in (135, 440):
        d.ellipse(cx, street_top + 20, 150, 30, d.rg(cx, street_top + 20, 150, [(0, GOLD, 0.4), (1, GOLD, 0)]))
        # a red carpet down the steps to the street
        d.poly([(cx - 40, porch), (cx + 40, porch), (cx + 58, street_top + 30), (cx - 58, street_top + 30)],
               d.lg([(0, RED), (1, DEEP_RED)]), INK, 2)
        d.line(cx - 34, porch + 4, cx - 50, street_top + 26, GOLD, 2)
        d.line(cx + 34, porch + 4, cx + 50, street_top + 26, GOLD, 2)
    d.rect(0, 360, 640, 7, INK, op=0.6)
    return d


def _entrance(d, cx, sill):
    w, top = 110, 86
    # the awning
    d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(cx - 72), f(top), f(cx + 72), f(top), f(cx + 60), f(top - 20),
                                               f(cx - 60), f(top - 20)), RED, INK, 2)
    for k in range(6):
        x = cx - 60 + k * 24
        d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(x), f(top - 20), f(x + 12), f(top - 20), f(x + 14), f(top),
                                                   f(x + 2), f(top)), CREAM, op=0.85)
    for k in range(7):
        x = cx - 72 + k * 24
        d.path("M%s,%s a12,10 0 0 0 24,0" % (f(x), f(top)), RED, INK, 2)
    # the doorway, lit from inside
    d.rect(cx - w / 2 - 6, top + 4, w + 12, sill - top - 4, INK, 6)
    d.rect(cx - w / 2, top + 10, w, sill - top - 10, d.lg([(0, "#FFF7DD"), (1, "#F2C76A")]), 4)
    d.glow(cx, sill - 30, 60, CREAM, 0.6)
    d.rect(cx - 2, top + 10, 4, sill - top - 10, AMBER, op=0.7)
    d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(cx - w / 2 + 6), f(top + 14), f(cx - w / 2 + 30), f(top + 14),
                                               f(cx - w / 2 + 12), f(sill - 6), f(cx - w / 2 + 6), f(sill - 6)),
           CREAM, op=0.55)
    for x in (cx - 8, cx + 8):
        d.rect(x - 2, top + 50, 4, 24, AMBER, 2, INK, 1)
    # hanging lanterns either side
    for x in (cx - 66, cx + 66):
        props.lantern(d, x, top + 36, 0.7)


def money_small_frame(i):
    """Frame i of 21 (money_s_01 .. 21): a little burst of coins that hop up from the visitor and fall."""
    d = Svg(159, 162)
    t = i / 20.0
    d.glow(80, 100, 70 * (1 - t * 0.5), GOLD, 0.4 * (1 - t) + 0.05)
    rnd = random.Random(5)
    for k in range(9):
        vx = rnd.uniform(-80, 80)
        vy = rnd.uniform(-230, -150)
        spin = rnd.uniform(2, 7)
        x = 80 + vx * t
        y = 130 + vy * t + 260 * t * t
        r = rnd.uniform(8, 12)
        if -r < x < 159 + r and -r < y < 162 + r:
            coin(d, x, y, r, abs(math.cos(spin * t * 3)) * 0.8 + 0.2)
    for k in range(4):
        a = rnd.uniform(0, 6.28)
        rr = rnd.uniform(20, 60) * (0.4 + t)
        d.star(80 + rr * math.cos(a), 90 + rr * math.sin(a) * 0.7, 5, CREAM, None, points=4, inner=0.3)
    return d


def fever_gauge_rim():
    """The gauge's bezel: a gold ring with a clear middle that the draining disc shows through."""
    d = Svg(150, 150)
    c = 75
    d.glow(c, c, 75, PINK, 0.45)
    d.path("M%s,%s a62,62 0 1 0 124,0 a62,62 0 1 0 -124,0 Z M%s,%s a46,46 0 1 1 92,0 a46,46 0 1 1 -92,0 Z" % (
        f(c - 62), f(c), f(c - 46), f(c)), d.lg([(0, CREAM), (0.4, GOLD), (1, AMBER)]), INK, 3)
    d.circle(c, c, 46, "none", INK, 3)
    for k in range(12):
        a = math.radians(k * 30 - 90)
        d.circle(c + 54 * math.cos(a), c + 54 * math.sin(a), 3, DEEP_RED if k else RED)
    d.star(c, c - 62, 12, PINK, INK, 2)
    return d


def fever_gauge_fill():
    d = Svg(96, 96)
    d.circle(48, 48, 47, d.rg(40, 34, 60, [(0, "#FFD6EA"), (0.45, PINK), (1, "#B8326F")]))
    d.star(48, 48, 20, GOLD, INK, 2)
    d.path("M20,36 A30,30 0 0 1 44,14", "none", CREAM, 5, sop=0.7)
    return d


def fever_banner_plate():
    """The ribbon under the fever banner's words."""
    d = Svg(520, 130)
    d.poly([(0, 40), (70, 30), (70, 110), (0, 120), (24, 80)], DEEP_RED, INK, 3)
    d.poly([(520, 40), (450, 30), (450, 110), (520, 120), (496, 80)], DEEP_RED, INK, 3)
    d.rect(50, 14, 420, 96, d.lg([(0, "#FF8CC2"), (0.5, PINK), (1, "#B8326F")]), 30, INK, 4)
    d.rect(58, 22, 404, 80, "none", 24, GOLD, 3)
    d.path("M80,30 Q200,22 300,26", "none", CREAM, 5, sop=0.7)
    for x in (76, 444):
        d.star(x, 62, 12, GOLD, INK, 2)
    return d


def fever_star():
    d = Svg(32, 32)
    d.glow(16, 16, 16, CREAM, 0.6)
    d.star(16, 16, 12, "#FFFFFF", None, inner=0.42)
    return d


def panel_button(icon, pressed):
    d = Svg(76, 76)
    dy = 4 if pressed else 0
    d.circle(38, 42, 33, DEEP_RED)
    d.circle(38, 38 + dy, 33, d.lg([(0, EMBER), (1, RED)]) if not pressed else DEEP_RED, INK, 3)
    d.circle(38, 38 + dy, 29, "none", GOLD, 3)
    if not pressed:
        d.path("M18,28 A22,22 0 0 1 34,14", "none", CREAM, 4, sop=0.7)
    y = 38 + dy
    if icon == "zoom":
        d.circle(34, y - 4, 12, MIDNIGHT, CREAM, 4)
        d.line(43, y + 5, 53, y + 15, CREAM, 6)
        d.path("M28,%s a6,6 0 0 1 6,-6" % f(y - 4), "none", CREAM, 2)
    else:
        for k, hgt in enumerate((10, 18, 26)):
            d.rect(22 + k * 11, y + 12 - hgt, 8, hgt, CREAM, 2, INK, 1.5)
        d.line(20, y + 14, 56, y + 14, CREAM, 3)
    return d


def icon_frame():
    """The frame around the icon ad: a small night panel with a gold rim."""
    d = Svg(160, 250)
    d.rect(2, 2, 156, 246, d.lg([(0, MIDNIGHT), (1, NIGHT)]), 14, INK, 4)
    d.rect(6, 6, 148, 238, "none", 10, GOLD, 3)
    d.rect(1, 18, 158, 158, INK, 6)
    return d


def zoom_frame():
    d = Svg(160, 110)
    d.rect(2, 30, 156, 78, d.lg([(0, MIDNIGHT), (1, NIGHT)]), 14, INK, 4)
    d.rect(6, 34, 148, 70, "none", 10, GOLD, 3)
    return d
