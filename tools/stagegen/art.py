"""The floor cell's own art: skip button, countdown plate, badges, the empty floor, the construction site,
the opening front, and the overlay pieces (glows, guests, sparkles, beams) the animated stages move."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "artgen"))
from svg import *  # noqa: E402,F401
from props import lantern  # noqa: E402

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
GUI = os.path.join(ART, "sheets", "GUIIcon")
SHOP = os.path.join(ART, "sheets", "floorshop")
WHITE = "#FFFFFF"


def capsule(d, x, y, w, h, top, bottom, rim, lip, glint=True):
    r = h / 2
    d.rect(x, y + 5, w, h - 5, lip, r, INK, 3)                       # shadow lip
    d.rect(x, y, w, h - 5, d.lg([(0, top), (1, bottom)]), r, INK, 3)
    d.rect(x + 4, y + 4, w - 8, h - 13, "none", r - 4, rim, 2.5)
    if glint:
        d.rect(x + r * 0.6, y + 7, w - r * 1.2, 7, CREAM, 3.5, op=0.35)


def ticket(d, cx, cy, s=1.0):
    w, h = 34 * s, 24 * s
    x, y = cx - w / 2, cy - h / 2
    d.path("M%s,%s H%s V%s A%s,%s 0 0 0 %s,%s V%s H%s V%s A%s,%s 0 0 0 %s,%s Z" % (
        f(x), f(y), f(x + w), f(y + h * 0.32), f(h * 0.18), f(h * 0.18), f(x + w), f(y + h * 0.68), f(y + h),
        f(x), f(y + h * 0.68), f(h * 0.18), f(h * 0.18), f(x), f(y + h * 0.32)),
        d.lg([(0, "#FF8CC2"), (1, PINK)]), INK, 2)
    d.line(x + w * 0.68, y + 3, x + w * 0.68, y + h - 3, INK, 1.2, 0.6)
    d.star(x + w * 0.36, cy, 6.5 * s, GOLD, INK, 1.2)


def skip_button(state):
    d = Svg(170, 64)
    if state == "normal":
        capsule(d, 2, 2, 166, 60, "#E4475A", RED, GOLD, DEEP_RED)
        ticket(d, 36, 29)
    elif state == "pressed":
        capsule(d, 2, 6, 166, 56, RED, DEEP_RED, AMBER, DEEP_RED, glint=False)
        ticket(d, 36, 32)
    else:
        capsule(d, 2, 2, 166, 60, SLATE, SLATE_DARK, SLATE_DARK, SLATE_DARK, glint=False)
        ticket(d, 36, 29)
        d.rect(18, 15, 36, 28, SLATE, 6, op=0.55)
    return d


def timer_plate():
    d = Svg(320, 136)
    d.rect(4, 8, 312, 124, INK, 14, op=0.45)
    d.rect(2, 2, 312, 124, d.lg([(0, MIDNIGHT, 0.94), (1, NIGHT, 0.94)]), 14, INK, 4)
    d.rect(7, 7, 302, 114, "none", 10, GOLD, 2.5)
    d.rect(14, 12, 288, 28, CREAM, 8, op=0.08)
    for x in (22, 294):
        d.circle(x, 22, 4, GOLD, INK, 1.5)
    return d


def bar_frame(w, h):
    d = Svg(w, h)
    d.rect(1.5, 1.5, w - 3, h - 3, d.lg([(0, NIGHT), (1, MIDNIGHT)]), (h - 3) / 2, INK, 2)
    d.rect(3.5, 3.5, w - 7, h - 7, "none", (h - 7) / 2, GOLD, 1.2)
    return d


def bar_fill(w, h):
    d = Svg(w, h)
    d.rect(0, 0, w, h, d.lg([(0, GOLD), (1, AMBER)]), h / 2)
    d.rect(h / 2, 1.5, w - h, h * 0.3, CREAM, h * 0.15, op=0.6)
    return d


def rate_plate():
    d = Svg(132, 42)
    d.rect(2, 4, 128, 36, INK, 18, op=0.5)
    d.rect(1.5, 1.5, 128, 36, d.lg([(0, MIDNIGHT), (1, NIGHT)]), 18, INK, 2.5)
    d.rect(4.5, 4.5, 122, 30, "none", 15, GOLD, 1.5)
    d.circle(20, 19.5, 13, d.lg([(0, "#FFD27A"), (1, AMBER)]), INK, 2)
    d.circle(20, 19.5, 8, "none", DEEP_RED, 1.5)
    d.ellipse(16, 14, 4, 3, CREAM, op=0.7)
    return d


def badge_plate():
    d = Svg(78, 77)
    d.circle(39, 41, 34, INK, op=0.4)
    d.circle(39, 38, 34, d.lg([(0, DUSK), (1, NIGHT)]), INK, 3)
    d.circle(39, 38, 29.5, "none", GOLD, 2)
    d.ellipse(28, 22, 10, 5, CREAM, op=0.18)
    return d


def crate(d, cx, cy, s=1.0):
    w, h = 40 * s, 30 * s
    d.rect(cx - w / 2, cy - h / 2, w, h, d.lg([(0, WOOD_LIGHT), (1, WOOD)]), 3, INK, 2)
    d.line(cx - w / 2 + 3, cy - h / 2 + 3, cx + w / 2 - 3, cy + h / 2 - 3, WOOD_DARK, 2)
    d.line(cx - w / 2, cy, cx + w / 2, cy, WOOD_DARK, 2)
    d.rect(cx - w / 2, cy - h / 2, w, 7 * s, AMBER, 2, INK, 1.5)


def ordering_mark():
    d = Svg(52, 44)
    crate(d, 24, 25, 1.0)
    d.path("M40,4 v14 M34,12 l6,7 l6,-7", "none", CREAM, 3.5)
    d.path("M40,4 v14 M34,12 l6,7 l6,-7", "none", INK, 1.2)
    return d


def sellstart_mark():
    d = Svg(78, 77)
    rays = []
    for i in range(16):
        a = math.radians(i * 22.5)
        r = 37 if i % 2 == 0 else 28
        rays.append((39 + r * math.cos(a), 38 + r * math.sin(a)))
    d.poly(rays, GOLD, INK, 2)
    d.circle(39, 38, 24, d.rg(32, 30, 30, [(0, EMBER), (0.6, RED), (1, DEEP_RED)]), INK, 2.5)
    d.circle(39, 38, 19.5, "none", CREAM, 1.5)
    d.ellipse(32, 28, 7, 4, CREAM, op=0.5)
    return d


def stocking_hint():
    d = Svg(101, 101)
    d.circle(50.5, 54, 44, INK, op=0.45)
    d.circle(50.5, 50.5, 44, d.lg([(0, "#E4475A"), (1, DEEP_RED)]), INK, 4)
    d.circle(50.5, 50.5, 38, "none", GOLD, 3)
    crate(d, 50.5, 60, 1.15)
    d.path("M50.5,14 v26 M40,30 l10.5,11 l10.5,-11", "none", CREAM, 7)
    d.path("M50.5,14 v26 M40,30 l10.5,11 l10.5,-11", "none", GOLD, 3)
    d.ellipse(36, 26, 9, 5, CREAM, op=0.4)
    return d


# --- pictures of the picture area (550 x 200) ---------------------------------------------------------------
def free_room():
    d = Svg(550, 200)
    d.rect(0, 0, 550, 200, d.lg([(0, "#2A2548"), (1, "#17142E")]))
    for x in range(0, 550, 55):
        d.line(x, 0, x, 166, "#3B3566", 1.5, 0.6)
    for y in (40, 80, 120):
        d.line(0, y, 550, y, "#3B3566", 1, 0.35)
    d.rect(0, 166, 550, 34, d.lg([(0, "#3A3352"), (1, "#221D38")]))
    d.rect(0, 164, 550, 4, INK)
    # a bare bulb on its wire
    d.line(80, 0, 80, 40, INK, 2)
    d.glow(80, 50, 70, CREAM, 0.28)
    d.circle(80, 50, 9, CREAM, INK, 2)
    d.line(470, 0, 470, 30, INK, 2)
    d.circle(470, 38, 7, SLATE, INK, 2)
    # dust-sheeted furniture and stacked boxes
    d.path("M36,168 Q40,120 80,118 Q120,114 128,168 Z", "#8C88A6", INK, 2.5)
    d.path("M52,150 Q80,140 110,150", "none", SLATE_DARK, 1.5)
    for i, (x, y) in enumerate([(430, 134), (470, 134), (450, 104)]):
        d.rect(x, y, 38, 32, d.lg([(0, PAPER_SHADE), (1, "#A9895A")]), 2, INK, 2)
        d.line(x + 19, y, x + 19, y + 32, "#A9895A", 2)
    # the easel board for the "to let" sign (the text comes from the layout)
    d.line(230, 168, 250, 60, WOOD_DARK, 5)
    d.line(320, 168, 300, 60, WOOD_DARK, 5)
    d.rect(196, 48, 158, 86, d.lg([(0, PAPER), (1, PAPER_SHADE)]), 10, INK, 3)
    d.rect(202, 54, 146, 74, "none", 7, RED, 2)
    return d


def nowp_site():
    d = Svg(550, 200)
    d.rect(0, 0, 550, 200, d.lg([(0, "#3A3350"), (1, "#231E36")]))
    # scaffolding
    for x in range(20, 550, 90):
        d.rect(x, 0, 8, 200, "#8C88A6", 2, INK, 1.5)
    for y in (30, 100):
        d.rect(0, y, 550, 7, "#8C88A6", 2, INK, 1.5)
    for x in range(20, 460, 90):
        d.line(x + 8, 37, x + 90, 100, "#77738F", 3, 0.8)
    # safety sheeting, translucent
    d.rect(0, 0, 550, 166, "#3FD8C8", op=0.06)
    # the floor with a hazard barrier
    d.rect(0, 166, 550, 34, d.lg([(0, "#4A4660"), (1, "#2A2640")]))
    d.rect(0, 164, 550, 4, INK)
    d.rect(0, 140, 550, 18, GOLD, 0, INK, 2)
    for x in range(-20, 560, 36):
        d.poly([(x, 158), (x + 16, 140), (x + 32, 140), (x + 16, 158)], INK, op=0.85)
    d.rect(0, 140, 550, 18, "none", 0, INK, 2)
    for x in (30, 520):
        d.rect(x - 6, 130, 12, 36, SLATE_DARK, 2, INK, 1.5)
        d.glow(x, 128, 16, EMBER, 0.7)
        d.circle(x, 128, 5, EMBER, INK, 1.5)
    # a stack of planks and a cone
    d.rect(400, 120, 110, 10, WOOD_LIGHT, 2, INK, 1.5)
    d.rect(410, 110, 90, 10, WOOD, 2, INK, 1.5)
    d.poly([(58, 138), (70, 100), (82, 138)], EMBER, INK, 2)
    d.rect(64, 114, 12, 6, CREAM)
    return d


def hammer():
    d = Svg(64, 64)
    d.rect(29, 20, 7, 40, d.lg([(0, WOOD_LIGHT), (1, WOOD)], 0, 0, 1, 0), 3, INK, 2)
    d.rect(12, 6, 40, 18, d.lg([(0, "#C9C6DA"), (1, SLATE)]), 4, INK, 2.5)
    d.rect(16, 9, 18, 4, CREAM, 2, op=0.6)
    return d


def curtain():
    d = Svg(290, 200)
    d.rect(0, 0, 290, 200, d.lg([(0, "#B0203A"), (1, "#6A0E1E")]))
    for x in range(0, 290, 29):
        d.rect(x, 0, 14, 200, d.lg([(0, EMBER, 0.25), (1, DEEP_RED, 0.2)], 0, 0, 1, 0))
        d.line(x, 0, x, 200, DEEP_RED, 2, 0.8)
    d.rect(0, 0, 290, 22, d.lg([(0, GOLD), (1, AMBER)]), 0, INK, 2)
    for x in range(6, 290, 12):
        d.path("M%d,22 l4,10 l4,-10" % x, GOLD, INK, 1)
    d.rect(0, 186, 290, 14, GOLD, 0, INK, 2)
    return d


def ribbon():
    d = Svg(270, 36)
    d.rect(0, 6, 270, 24, d.lg([(0, "#E4475A"), (1, DEEP_RED)]), 0, INK, 2)
    d.rect(0, 10, 270, 4, GOLD, op=0.8)
    d.rect(0, 22, 270, 4, GOLD, op=0.8)
    return d


def rosette():
    d = Svg(96, 110)
    d.poly([(30, 60), (18, 108), (34, 98), (44, 110), (48, 62)], RED, INK, 2)
    d.poly([(66, 60), (78, 108), (62, 98), (52, 110), (48, 62)], RED, INK, 2)
    pts = []
    for i in range(24):
        a = math.radians(i * 15)
        r = 44 if i % 2 == 0 else 38
        pts.append((48 + r * math.cos(a), 48 + r * math.sin(a)))
    d.poly(pts, GOLD, INK, 2.5)
    d.circle(48, 48, 32, d.rg(40, 38, 40, [(0, EMBER), (0.6, RED), (1, DEEP_RED)]), INK, 2.5)
    d.circle(48, 48, 27, "none", CREAM, 1.5)
    return d


# --- overlay pieces for the animated stages --------------------------------------------------------------
def glow():
    d = Svg(160, 160)
    d.circle(80, 80, 80, d.rg(80, 80, 80, [(0, WHITE, 0.85), (0.35, WHITE, 0.4), (1, WHITE, 0)]))
    return d


def sparkle():
    d = Svg(32, 32)
    d.circle(16, 16, 16, d.rg(16, 16, 16, [(0, WHITE, 0.7), (1, WHITE, 0)]))
    d.path("M16,1 Q18,14 31,16 Q18,18 16,31 Q14,18 1,16 Q14,14 16,1 Z", WHITE)
    return d


def beam():
    d = Svg(120, 200)
    d.poly([(50, 0), (70, 0), (120, 200), (0, 200)], d.lg([(0, WHITE, 0.7), (1, WHITE, 0.05)]))
    return d


def bubble():
    d = Svg(14, 14)
    d.circle(7, 7, 5.5, WHITE, op=0.25)
    d.circle(7, 7, 5.5, "none", WHITE, 1.5)
    d.circle(5, 5, 1.5, WHITE)
    return d


def note():
    d = Svg(30, 38)
    d.path("M11,30 V6 L27,2 V24", "none", INK, 6)
    d.path("M11,30 V6 L27,2 V24", "none", WHITE, 3)
    d.ellipse(8, 31, 7, 5, WHITE, INK, 2)
    d.ellipse(24, 25, 7, 5, WHITE, INK, 2)
    return d


def steam():
    d = Svg(40, 70)
    d.path("M20,68 C6,54 34,44 20,30 C8,18 28,10 20,2", "none", WHITE, 6, sop=0.55)
    return d


def heart():
    d = Svg(34, 30)
    d.path("M17,28 C4,18 1,12 1,8 C1,3 5,1 9,1 C13,1 15,4 17,7 C19,4 21,1 25,1 C29,1 33,3 33,8 "
           "C33,12 30,18 17,28 Z", WHITE, INK, 2)
    return d


def guest(pose):
    """Guests seen from behind: an Ink silhouette with a violet rim of light from the room."""
    if pose == "stand":
        d = Svg(52, 112)
        body = ("M26,4 C35,4 38,12 38,20 C38,28 33,32 33,34 C44,37 49,44 49,58 L49,80 L42,80 L41,110 "
                "L11,110 L10,80 L3,80 L3,58 C3,44 8,37 19,34 C19,32 14,28 14,20 C14,12 17,4 26,4 Z")
    elif pose == "sit":
        d = Svg(60, 84)
        body = ("M30,4 C39,4 42,12 42,20 C42,28 37,32 37,34 C50,37 55,46 55,60 L55,82 L5,82 L5,60 "
                "C5,46 10,37 23,34 C23,32 18,28 18,20 C18,12 21,4 30,4 Z")
    else:  # dance: arms up
        d = Svg(64, 116)
        body = ("M32,18 C40,18 43,25 43,32 C43,39 39,43 39,45 C44,46 47,48 49,50 L56,6 L63,8 L58,60 L56,84 "
                "L48,84 L47,114 L17,114 L16,84 L8,84 L6,60 L1,8 L8,6 L15,50 C17,48 20,46 25,45 "
                "C25,43 21,39 21,32 C21,25 24,18 32,18 Z")
    d.path(body, d.lg([(0, "#2C2448"), (1, INK)]), HAZE, 2.5)
    return d


def main():
    saves = [
        (GUI, "cell_btn_skip_normal", skip_button("normal")),
        (GUI, "cell_btn_skip_pressed", skip_button("pressed")),
        (GUI, "cell_btn_skip_disabled", skip_button("disabled")),
        (GUI, "cell_timer_plate", timer_plate()),
        (GUI, "cell_bar_frame", bar_frame(230, 22)),
        (GUI, "cell_bar_fill", bar_fill(222, 14)),
        (GUI, "cell_rate_plate", rate_plate()),
        (GUI, "stock_badge_plate", badge_plate()),
        (GUI, "stock_ordering", ordering_mark()),
        (GUI, "stock_sellstart", sellstart_mark()),
        (GUI, "stock_bar_frame", bar_frame(62, 14)),
        (GUI, "stock_bar_fill", bar_fill(56, 8)),
        (SHOP, "free_room", free_room()),
        (SHOP, "nowp_site", nowp_site()),
        (SHOP, "nowp_hammer", hammer()),
        (SHOP, "open_curtain", curtain()),
        (SHOP, "open_ribbon", ribbon()),
        (SHOP, "open_rosette", rosette()),
        (SHOP, "stage_glow", glow()),
        (SHOP, "stage_sparkle", sparkle()),
        (SHOP, "stage_beam", beam()),
        (SHOP, "stage_bubble", bubble()),
        (SHOP, "stage_note", note()),
        (SHOP, "stage_steam", steam()),
        (SHOP, "stage_heart", heart()),
        (SHOP, "stage_guest_stand", guest("stand")),
        (SHOP, "stage_guest_sit", guest("sit")),
        (SHOP, "stage_guest_dance", guest("dance")),
    ]
    for folder, name, d in saves:
        d.save(os.path.join(folder, name + ".svg"))
    stocking_hint().save(os.path.join(ART, "images", "ic_stocking.svg"))


if __name__ == "__main__":
    main()
