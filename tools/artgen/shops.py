"""The ten shop interiors, 550 x 200, at three levels. Each returns deferred lights drawn over the dim veil."""
from props import *

W, H = 550, 200
FLOOR = 166


def room(d, wall_top, wall_bottom, floor_top, floor_bottom, ceiling=INK):
    d.rect(0, 0, W, H, d.lg([(0, wall_top), (1, wall_bottom)]))
    d.rect(0, FLOOR, W, H - FLOOR, d.lg([(0, floor_top), (1, floor_bottom)]))
    d.rect(0, FLOOR - 2, W, 4, INK)
    d.rect(0, 0, W, 9, ceiling, op=0.85)


def planks(d, color, n=11):
    for i in range(1, n):
        x = W * i / n
        d.line(x - 10, FLOOR + 2, x - 20, H, color, 1.5, 0.6)


# 01 izakaya: wooden counter, red paper lanterns, noren, sake shelf ------------------------------------------
def izakaya(d, L):
    room(d, "#7A4327", "#4A2618", "#8C5430", "#5A3020")
    lights = []
    for x in range(30, W, 46):
        d.line(x, 9, x, FLOOR - 2, WOOD_DARK, 3, 0.55)
    d.rect(0, 9, W, 14, WOOD_DARK)
    # menu boards on the wall (paper slips, no writing)
    n = 5 + 3 * (L - 1)
    for i in range(n):
        x = 150 + i * 22
        d.rect(x, 30, 16, 40 + (i % 2) * 6, PAPER, 1, INK, 1.5)
        d.line(x + 8, 36, x + 8, 62, PAPER_SHADE, 2)
    shelf(d, 30, 92, 100, ["#F8E7C2", "#2F6B4A", "#8C1626", "#3B2E6E"], spacing=13, h=32, board=WOOD_DARK)
    if L >= 2:
        shelf(d, 30, 52, 100, ["#2F6B4A", "#F8E7C2", "#D9821C"], spacing=13, h=28, board=WOOD_DARK)
        shelf(d, 420, 92, 110, ["#8C1626", "#F8E7C2", "#2F6B4A"], spacing=13, h=32, board=WOOD_DARK)
    # noren curtain over the kitchen door
    nx = 440 if L < 2 else 300
    d.rect(nx, 14, 90, 6, WOOD_DARK, 1, INK, 1.5)
    for i in range(4):
        d.rect(nx + 2 + i * 22, 20, 20, 44, "#2B3F8C" if L < 3 else "#5C1A28", 1, INK, 1.5)
        d.circle(nx + 12 + i * 22, 40, 5, CREAM, op=0.85)
    counter(d, 20, 118, 510, 46, d.lg([(0, WOOD_LIGHT), (1, WOOD)]), "#C98A4B", trim=WOOD_DARK)
    # dishes on the counter
    for i, x in enumerate(range(60, 520, 70)):
        if i % 2 == 0 or L >= 2:
            d.ellipse(x, 110, 14, 4, CREAM, INK, 1.5)
            d.rect(x - 5, 100, 10, 9, "#F8E7C2", 2, INK, 1.2)
            d.line(x - 3, 104, x + 3, 104, "#2F6B4A", 1.5)
    for x in range(70, 540, 80):
        stool(d, x, 196, "#8C1626", 30)
    if L >= 3:
        d.rect(250, 28, 90, 52, PAPER, 2, INK, 2.5)
        d.circle(295, 54, 16, RED, INK, 2)
    def l():
        for i, x in enumerate(range(60, W, 110 if L == 1 else 75 if L == 2 else 62)):
            lantern(d, x, 36 + (i % 2) * 4, 0.9 + 0.1 * (L == 3))
        d.rect(0, FLOOR - 2, W, 4, INK)
    lights.append(l)
    return lights


# 02 cabaret club: velvet booths, chandeliers, champagne, gold ----------------------------------------------
def cabaret(d, L):
    room(d, "#5A1D4E", "#2C0F33", "#3A1238", "#1E0A24")
    # damask wall stripes
    for x in range(0, W, 34):
        d.rect(x + 10, 9, 14, FLOOR - 9, "#6E2860", op=0.55)
    d.rect(0, 98, W, 6, GOLD, op=0.8)
    for x in range(20, W, 90):
        frame_picture(d, x + 20, 36, 40, 50, "#3B1640")
        d.circle(x + 40, 60, 9, PINK, op=0.5)
    n = 2 if L == 1 else 3
    for i in range(n):
        x = 30 + i * (W - 60) / n + 10
        sofa(d, x, FLOOR + 10, 130, "#A3285E", "#7A1B47", 48)
        round_table(d, x + 65, FLOOR + 26, 24, "#1B0F24", GOLD, 22)
        bottle(d, x + 58, FLOOR + 2, 30, "#1F4A2E", GOLD)
        d.path("M%s,%s l-4,-14 h8 z" % (f(x + 74), f(FLOOR + 2)), CREAM, INK, 1)
    if L >= 3:
        for x in range(10, W, 40):
            d.ellipse(x, FLOOR + 30, 16, 4, GOLD, op=0.25)
    def l():
        for k in range(L):
            cx = W / (L + 1) * (k + 1)
            chandelier(d, cx, 12, 0.9 + 0.15 * (L == 3))
        if L >= 2:
            neon(d, "M20,20 Q40,4 60,20 Q80,36 100,20", PINK, 3)
            neon(d, "M450,20 Q470,4 490,20 Q510,36 530,20", PINK, 3)
    return [l]


# 03 massage: calm teal, bamboo, beds with towels, warm stones, paper lamps --------------------------------
def massage(d, L):
    room(d, "#2C5E63", "#1C3A48", "#C9A577", "#9C7A52")
    planks(d, "#8A6A44")
    # shoji screens
    for i in range(3 if L == 1 else 4):
        x = 20 + i * 130
        d.rect(x, 22, 110, 100, "#F8E7C2", 2, INK, 2.5)
        for k in range(1, 4):
            d.line(x + k * 27.5, 24, x + k * 27.5, 120, PAPER_SHADE, 2)
        for k in range(1, 4):
            d.line(x + 2, 22 + k * 25, x + 108, 22 + k * 25, PAPER_SHADE, 2)
    # bamboo
    for x in (520, 535) + ((8,) if L >= 2 else ()):
        d.rect(x, 10, 8, FLOOR - 10, "#5FA86A", 3, INK, 1.5)
        for y in range(40, FLOOR, 34):
            d.line(x, y, x + 8, y, "#2E6B3A", 2)
    beds = 1 + (L >= 2) + (L >= 3)
    for i in range(beds):
        x = 40 + i * 165
        d.rect(x + 4, 150, 130, 10, INK, 3, op=0.3)
        d.rect(x, 128, 130, 16, CREAM, 5, INK, 2.5)
        d.rect(x + 40, 126, 60, 20, "#3FD8C8", 4, INK, 2)
        d.rect(x + 6, 144, 6, 22, WOOD, 1, INK, 1.5)
        d.rect(x + 118, 144, 6, 22, WOOD, 1, INK, 1.5)
        # rolled towels and warm stones
        d.ellipse(x + 20, 124, 12, 6, "#FFFFFF", INK, 1.5)
        for k in range(3):
            d.ellipse(x + 112 - k * 9, 124 - (k % 2) * 2, 5, 3.5, "#2B2640", INK, 1)
    plant(d, 480, FLOOR, 1.1, "#3B2E6E")
    if L >= 3:
        d.ellipse(470, 185, 30, 6, "#FFFFFF", op=0.25)
    def l():
        for x in (60, 250, 440) if L == 1 else (60, 190, 320, 450):
            d.glow(x, 30, 40, "#FFE3A0", 0.5)
            d.line(x, 9, x, 18, INK, 2)
            d.ellipse(x, 30, 13, 12, PAPER, INK, 2)
            d.line(x - 12, 30, x + 12, 30, PAPER_SHADE, 1.2)
        if L >= 2:
            # lotus
            cx, cy = 470, 110
            for a in (-50, -25, 25, 50, 0):
                d.add('<ellipse cx="%s" cy="%s" rx="6" ry="14" fill="#FF8DC0" stroke="#1B0F24" stroke-width="1.2" transform="rotate(%d %s %s)"/>' % (cx, cy - 10, a, cx, cy))
    return [l]


# 04 darts bar: dark boards, neon teal, dartboards, high tables ------------------------------------------
def dartboard(d, cx, cy, r):
    d.circle(cx, cy, r + 4, INK)
    cols = [INK, CREAM]
    for i in range(12):
        a0 = math.radians(i * 30)
        a1 = math.radians(i * 30 + 30)
        d.path("M%s,%s L%s,%s A%s %s 0 0 1 %s,%s Z" % (f(cx), f(cy), f(cx + r * math.cos(a0)), f(cy + r * math.sin(a0)), f(r), f(r), f(cx + r * math.cos(a1)), f(cy + r * math.sin(a1))), cols[i % 2])
    d.circle(cx, cy, r, "none", RED, 3)
    d.circle(cx, cy, r * 0.6, "none", "#2E8C6A", 2.5)
    d.circle(cx, cy, r * 0.18, RED, INK, 1)


def darts(d, L):
    room(d, "#1F2A3A", "#121826", "#2A2A3A", "#15151F")
    for y in range(20, FLOOR, 22):
        d.line(0, y, W, y, "#2A3850", 2)
    n = 2 if L == 1 else 3
    for i in range(n):
        cx = (140 + i * 270) if n == 2 else (95 + i * 180)
        d.rect(cx - 42, 22, 84, 96, "#101624", 4, INK, 2.5)
        dartboard(d, cx, 62, 30)
        d.line(cx - 40, FLOOR + 24, cx + 40, FLOOR + 24, TEAL, 2, 0.8)
    for i, x in enumerate((150, 400) if L < 3 else (140, 275, 410)):
        round_table(d, x, 194, 22, "#3B2E6E", INK, 62)
        stool(d, x - 34, 196, TEAL, 44)
        stool(d, x + 34, 196, TEAL, 44)
        d.rect(x - 4, 120, 8, 12, GOLD, 1, INK, 1)
    if L >= 2:
        d.rect(500, 30, 40, 80, "#2B2640", 3, INK, 2)
        for k in range(4):
            d.line(506 + k * 9, 40, 506 + k * 9, 100, TEAL, 2, 0.6)
    def l():
        neon(d, "M20,14 H130", TEAL, 3)
        neon(d, "M420,14 H530", TEAL, 3)
        if L >= 2:
            neon(d, "M240,20 L300,40 M290,30 l10,10 l-12,2", PINK, 3)
        if L >= 3:
            for x in range(30, W, 60):
                d.glow(x, 150, 22, TEAL, 0.25)
    return [l]


# 05 girls bar: pink backlit shelf, long counter, cocktail glasses, neon heart -------------------------------
def cocktail_glass(d, x, yb, color):
    d.path("M%s,%s L%s,%s L%s,%s Z" % (f(x - 8), f(yb - 18), f(x + 8), f(yb - 18), f(x), f(yb - 8)), color, INK, 1.2)
    d.line(x, yb - 8, x, yb, INK, 1.5)
    d.line(x - 4, yb, x + 4, yb, INK, 1.5)


def girlsbar(d, L):
    room(d, "#3A2166", "#1E1240", "#2A1A4A", "#140C2A")
    d.rect(0, 9, W, 100, d.lg([(0, "#FF5FA8", 0.1), (1, "#FF5FA8", 0.28)]))
    shelf(d, 20, 56, 510, ["#FF8DC0", "#3FD8C8", "#F5B83D", "#FFFFFF"], spacing=15 if L > 1 else 22, h=30, board="#6A5AA8")
    if L >= 2:
        shelf(d, 20, 98, 510, ["#F5B83D", "#FF8DC0", "#6A5AA8"], spacing=16, h=30, board="#6A5AA8")
    counter(d, 10, 124, 530, 40, d.lg([(0, "#6A5AA8"), (1, "#3B2E6E")]), "#FFF2CC", trim=PINK)
    for i, x in enumerate(range(50, 540, 60 if L < 3 else 45)):
        cocktail_glass(d, x, 117, [PINK, TEAL, GOLD][i % 3])
    for x in range(60, 540, 90):
        stool(d, x, 196, PINK, 30)
    def l():
        neon(d, "M275,36 C260,18 240,30 255,46 L275,64 L295,46 C310,30 290,18 275,36 Z", PINK, 3)
        if L >= 2:
            string_lights(d, 0, W, 12, 14, [PINK, CREAM, TEAL], 6)
        if L >= 3:
            d.glow(100, 30, 50, PINK, 0.3)
            d.glow(450, 30, 50, PINK, 0.3)
    return [l]


# 06 casino: green felt, roulette, slot machines, red and gold ----------------------------------------------
def slot_machine(d, x, yf):
    d.rect(x, yf - 96, 44, 96, d.lg([(0, RED), (1, DEEP_RED)]), 6, INK, 2.5)
    d.rect(x + 6, yf - 82, 32, 22, CREAM, 2, INK, 2)
    for k in range(3):
        d.rect(x + 8 + k * 10, yf - 79, 8, 16, "#FFFFFF", 1, INK, 1)
        d.circle(x + 12 + k * 10, yf - 71, 2.5, [RED, GOLD, TEAL][k])
    d.rect(x + 4, yf - 52, 36, 10, GOLD, 2, INK, 1.5)
    d.line(x + 44, yf - 80, x + 50, yf - 66, INK, 2.5)
    d.circle(x + 50, yf - 82, 4, RED, INK, 1.5)
    d.ellipse(x + 12, yf - 90, 5, 3, CREAM, op=0.5)


def casino(d, L):
    room(d, "#5C1020", "#2E0814", "#1E2B4A", "#101830")
    for x in range(0, W, 40):
        d.path("M%s,%s l20,20 l-20,20 l-20,-20 z" % (f(x + 20), f(20)), "#7A1A2E", op=0.6)
    d.rect(0, 60, W, 4, GOLD)
    n = 2 if L == 1 else 3 if L == 2 else 4
    for i in range(n):
        slot_machine(d, 14 + i * 52, FLOOR + 4)
    # roulette table
    tx = 260 if L < 3 else 320
    d.ellipse(tx + 100, 190, 100, 6, INK, op=0.3)
    d.rect(tx + 10, 140, 180, 50, WOOD_DARK, 6, INK, 2.5)
    d.ellipse(tx + 100, 138, 110, 22, "#1F7A4A", INK, 3)
    d.ellipse(tx + 100, 138, 100, 17, "none", GOLD, 2)
    d.ellipse(tx + 50, 136, 26, 10, WOOD, INK, 2)
    d.ellipse(tx + 50, 135, 18, 6, RED, INK, 1)
    d.ellipse(tx + 50, 135, 6, 2, GOLD)
    for k in range(5):
        d.ellipse(tx + 120 + k * 12, 140 - (k % 2) * 3, 6, 2.5, [RED, CREAM, TEAL, GOLD, INK][k], INK, 1)
    if L >= 2:
        for k in range(4):
            for j in range(3 + k % 2):
                d.ellipse(tx + 150 + k * 10, 132 - j * 3, 5, 2, [GOLD, RED][k % 2], INK, 0.8)
    def l():
        for x in range(20, W, 26):
            d.circle(x, 64, 2.5, CREAM)
            d.glow(x, 64, 7, GOLD, 0.5)
        chandelier(d, tx + 100, 10, 0.8 + 0.2 * (L == 3))
        if L >= 3:
            neon(d, "M240,26 l12,-10 l12,10 l-12,10 z", GOLD, 3)
    return [l]


# 07 club: DJ booth, speakers, lasers, dark floor with lit tiles --------------------------------------------
def speaker(d, x, yf, w=46, h=100):
    d.rect(x, yf - h, w, h, "#1A1630", 4, INK, 2.5)
    d.circle(x + w / 2, yf - h * 0.72, w * 0.22, "#2B2640", INK, 2)
    d.circle(x + w / 2, yf - h * 0.72, w * 0.08, HAZE)
    d.circle(x + w / 2, yf - h * 0.32, w * 0.34, "#2B2640", INK, 2)
    d.circle(x + w / 2, yf - h * 0.32, w * 0.12, HAZE)


def club(d, L):
    room(d, "#120E2A", "#0A0818", "#16122E", "#0A0818")
    for i in range(11):
        for j in range(2):
            c = [PINK, TEAL, "#6A5AA8", GOLD][(i + j) % 4]
            d.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (f(i * 50 - j * 12), f(FLOOR + 2 + j * 16), f(i * 50 + 48 - j * 12), f(FLOOR + 2 + j * 16), f(i * 50 + 44 - j * 12 - 4), f(FLOOR + 16 + j * 16), f(i * 50 - 4 - j * 12 - 4), f(FLOOR + 16 + j * 16)), c, op=0.35 if L > 1 else 0.18)
    speaker(d, 20, FLOOR, 50, 110)
    speaker(d, 480, FLOOR, 50, 110)
    if L >= 2:
        speaker(d, 74, FLOOR, 40, 70)
        speaker(d, 436, FLOOR, 40, 70)
    # DJ booth
    d.rect(190, 112, 170, 54, d.lg([(0, "#2B2640"), (1, "#141233")]), 5, INK, 3)
    d.rect(186, 104, 178, 10, SLATE_DARK, 3, INK, 2)
    for cx in (230, 320):
        d.ellipse(cx, 104, 24, 5, INK)
        d.ellipse(cx, 103, 20, 4, "#2B2640", HAZE, 1)
    d.rect(265, 96, 20, 8, HAZE, 1, INK, 1.5)
    if L >= 3:
        d.rect(190, 130, 170, 6, PINK, op=0.8)
    def l():
        cols = [PINK, TEAL, GOLD]
        for k in range(2 + 2 * (L - 1)):
            x0 = 275 + (k - (L - 0.5)) * 10
            x1 = -60 + k * 670 / (1 + 2 * (L - 1))
            d.line(x0, 14, x1, FLOOR, cols[k % 3], 2, 0.7)
        d.rect(200, 8, 150, 8, "#2B2640", 2, INK, 1.5)
        for k in range(5):
            d.glow(210 + k * 32, 14, 12, cols[k % 3], 0.8)
        neon(d, "M245,140 H305", TEAL, 3)
    return [l]


# 08 bar: dark wood, backlit amber bottle wall, counter, stools ---------------------------------------------
def bar(d, L):
    room(d, "#3E2418", "#1E110C", "#4A2A1A", "#24140C")
    for x in range(0, W, 55):
        d.rect(x + 4, 14, 47, FLOOR - 20, "#4A2C1C", 3, "#2A170E", 2)
    d.rect(120, 14, 310, 100, d.lg([(0, "#F5B83D", 0.15), (1, "#D9821C", 0.5)]))
    for k, y in enumerate((50, 82, 112) if L >= 2 else (62, 112)):
        shelf(d, 125, y, 300, ["#8C4A1C", "#D9821C", "#2F6B4A", "#5C1A28", "#F8E7C2"], spacing=12 if L > 1 else 16, h=28, board=WOOD_DARK)
    frame_picture(d, 20, 36, 70, 52, "#2A1A40", AMBER)
    d.circle(55, 62, 12, AMBER, op=0.5)
    if L >= 3:
        frame_picture(d, 460, 36, 70, 52, "#2A1A40", GOLD)
        d.rect(480, 50, 30, 26, "#5C1A28")
    counter(d, 16, 126, 518, 38, d.lg([(0, WOOD_LIGHT), (1, WOOD_DARK)]), "#2A170E", trim=GOLD if L >= 2 else None)
    for i, x in enumerate(range(80, 500, 90)):
        d.path("M%s,%s h12 v12 h-12 z" % (f(x - 6), f(106)), "#FFFFFF", INK, 1.2, op=0.6)
        d.rect(x - 5, 111, 10, 6, AMBER)
    for x in range(60, 540, 80):
        stool(d, x, 196, "#5C1A28", 30)
    def l():
        for x in ((150, 400) if L == 1 else (120, 275, 430)):
            d.line(x, 9, x, 22, INK, 1.5)
            d.path("M%s,%s h20 l-4,10 h-12 z" % (f(x - 10), f(22)), AMBER, INK, 1.5)
            spot_cone(d, x, 32, x, 120, 60, GOLD, 0.3)
    return [l]


# 09 dance hall: stage with curtains, mirror ball, spotlights, checkered floor --------------------------------
def mirror_ball(d, cx, cy, r):
    d.line(cx, 0, cx, cy - r, INK, 2)
    d.circle(cx, cy, r, d.rg(cx - r * 0.4, cy - r * 0.4, r * 1.6, [(0, "#FFFFFF"), (0.5, "#B9B3D8"), (1, "#4A4660")]), INK, 2)
    for k in range(-2, 3):
        d.ellipse(cx, cy, r * (1 - abs(k) * 0.35), r, "none", INK, 0.8) if k else d.line(cx, cy - r, cx, cy + r, INK, 0.8)
        d.line(cx - r * math.cos(math.asin(k / 3.0)), cy + r * k / 3.0, cx + r * math.cos(math.asin(k / 3.0)), cy + r * k / 3.0, INK, 0.8)


def dancehall(d, L):
    room(d, "#3B1A48", "#1E0E2A", "#FFF2CC", "#D9BE8C")
    for i in range(14):
        for j in range(3):
            if (i + j) % 2 == 0:
                x = i * 40 - j * 8
                d.path("M%s,%s h40 l-4,11 h-40 z" % (f(x), f(FLOOR + 2 + j * 11)), "#2B2640")
    curtain(d, 0, 9, 70 if L < 3 else 90, FLOOR - 9, "#A3203A", "#6E1226")
    curtain(d, W - (70 if L < 3 else 90), 9, 70 if L < 3 else 90, FLOOR - 9, "#A3203A", "#6E1226")
    d.rect(0, 9, W, 14, "#A3203A", 0, INK, 2)
    for x in range(0, W, 22):
        d.path("M%s,%s q11,12 22,0" % (f(x), f(23)), "#A3203A", INK, 1.5)
    # band stand
    d.rect(140, 128, 270, 38, d.lg([(0, WOOD_LIGHT), (1, WOOD)]), 3, INK, 2.5)
    d.rect(136, 122, 278, 8, "#C98A4B", 2, INK, 2)
    for x in (180, 240, 310, 370)[: 2 + L // 2 + (L == 3)]:
        d.line(x, 122, x, 78, INK, 2)
        d.ellipse(x, 76, 5, 6, SLATE, INK, 1.5)
    # drum kit, then a double bass and a piano as the hall grows
    d.ellipse(275, 106, 22, 16, CREAM, INK, 2.5)
    d.ellipse(275, 106, 14, 10, "none", RED, 3)
    d.ellipse(246, 92, 11, 4, GOLD, INK, 1.5)
    d.ellipse(304, 92, 11, 4, GOLD, INK, 1.5)
    if L >= 2:
        d.path("M190,122 C176,110 180,92 192,88 C186,80 190,66 198,62 L202,40 L206,62 C214,66 218,80 212,88 C224,92 228,110 214,122 Z", WOOD_LIGHT, INK, 2)
        d.line(202, 40, 202, 118, INK, 1.2)
    if L >= 3:
        d.rect(338, 84, 64, 38, INK, 4)
        d.rect(342, 100, 56, 10, CREAM, 1, INK, 1)
        for k in range(7):
            d.rect(344 + k * 8, 100, 4, 6, INK)
    def l():
        mirror_ball(d, 275, 48, 18 + 4 * (L == 3))
        for k in range(L + 1):
            x = 90 + k * 370 / max(1, L)
            spot_cone(d, x, 22, 275 + (k - L / 2) * 40, FLOOR, 120, [CREAM, PINK, TEAL, GOLD][k % 4], 0.5)
        for (sx, sy) in ((100, 60), (200, 30), (380, 70), (460, 40), (320, 100), (150, 110)):
            d.star(sx, sy, 3.5, CREAM, None, points=4, inner=0.3)
    return [l]


# 10 host club: white and gold, champagne tower, rose, crown, portraits ------------------------------------
def champagne_tower(d, cx, yb, rows):
    for r in range(rows):
        n = rows - r
        y = yb - r * 14
        for k in range(n):
            x = cx + (k - (n - 1) / 2) * 16
            d.path("M%s,%s L%s,%s L%s,%s Z" % (f(x - 7), f(y - 14), f(x + 7), f(y - 14), f(x), f(y - 6)), GOLD, INK, 1)
            d.line(x, y - 6, x, y, INK, 1.2)
            d.line(x - 3, y, x + 3, y, INK, 1.2)


def hostclub(d, L):
    room(d, "#2A2050", "#141233", "#F8E7C2", "#D9BE8C")
    for x in range(0, W, 50):
        d.rect(x + 4, 14, 42, 96, "#352A66", 2, GOLD, 1.5)
    d.rect(0, 110, W, 4, GOLD)
    # portraits of the staff (framed silhouettes, no faces)
    n = 3 + 2 * (L - 1)
    for i in range(n):
        x = 20 + i * (W - 70) / max(1, n - 1)
        frame_picture(d, x, 28, 34, 44, "#221D52", GOLD)
        d.circle(x + 17, 44, 7, HAZE)
        d.path("M%s,%s q9,-12 18,0 z" % (f(x + 8), f(66)), HAZE)
    sofa(d, 30, FLOOR + 10, 200, CREAM, "#E8D9B0", 50)
    if L >= 2:
        sofa(d, 320, FLOOR + 10, 200, CREAM, "#E8D9B0", 50)
    round_table(d, 150, FLOOR + 28, 40, "#1B0F24", GOLD, 24)
    champagne_tower(d, 150, FLOOR + 2, 2 + L)
    if L >= 2:
        # roses
        for x in (420, 440, 460):
            d.line(x, FLOOR + 4, x, FLOOR - 20, "#2E8C6A", 2)
            d.circle(x, FLOOR - 22, 6, RED, INK, 1.5)
        d.rect(412, FLOOR - 4, 56, 12, GOLD, 3, INK, 1.5)
    if L >= 3:
        d.star(500, 150, 10, GOLD)
    def l():
        chandelier(d, 150, 10, 1.0)
        if L >= 2:
            chandelier(d, 420, 10, 1.0)
        # crown sign
        neon(d, "M255,44 L262,22 L275,36 L288,22 L295,44 Z", GOLD, 3)
        if L >= 3:
            d.glow(150, 130, 60, GOLD, 0.35)
    return [l]


SHOPS = [izakaya, cabaret, massage, darts, girlsbar, casino, club, bar, dancehall, hostclub]


def draw(d, t, L, veil):
    lights = SHOPS[t - 1](d, L) or []
    if veil:
        d.rect(0, 0, W, H, NIGHT, op=0.36)
    for l in lights:
        l()
    # a soft warm wash from above, and a dark lip where the floor meets the picture's edge
    d.rect(0, 0, W, 40, d.lg([(0, CREAM, 0.12), (1, CREAM, 0)]))
    d.rect(0, H - 3, W, 3, INK, op=0.6)
