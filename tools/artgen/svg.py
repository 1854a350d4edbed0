"""Tiny SVG writer for the tower art: palette, gradients, and the props shared by the shops."""
import math
import os

INK = "#1B0F24"
NIGHT = "#141233"
MIDNIGHT = "#221D52"
DUSK = "#3B2E6E"
HAZE = "#6A5AA8"
RED = "#D2313F"
DEEP_RED = "#8C1626"
EMBER = "#F26B4A"
GOLD = "#F5B83D"
AMBER = "#D9821C"
CREAM = "#FFF2CC"
PAPER = "#F8E7C2"
PAPER_SHADE = "#D9BE8C"
PINK = "#FF5FA8"
TEAL = "#3FD8C8"
SLATE = "#77738F"
SLATE_DARK = "#4A4660"
WOOD = "#6B3A22"
WOOD_DARK = "#3E2014"
WOOD_LIGHT = "#9A5A2E"


def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("", "-0") else s


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, p="g"):
        self.n += 1
        return "%s%d" % (p, self.n)

    def lg(self, stops, x1=0, y1=0, x2=0, y2=1):
        i = self.uid("lg")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "") for o, c, a in _stops(stops))
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
            i, f(x1), f(y1), f(x2), f(y2), s))
        return "url(#%s)" % i

    def lg_user(self, stops, y1, y2):
        i = self.uid("lg")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "") for o, c, a in _stops(stops))
        self.defs.append('<linearGradient id="%s" x1="0" y1="%s" x2="0" y2="%s" gradientUnits="userSpaceOnUse">%s'
                         '</linearGradient>' % (i, f(y1), f(y2), s))
        return "url(#%s)" % i

    def rg(self, cx, cy, r, stops):
        i = self.uid("rg")
        s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            f(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "") for o, c, a in _stops(stops))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s" gradientUnits="userSpaceOnUse">%s'
                         '</radialGradient>' % (i, f(cx), f(cy), f(r), s))
        return "url(#%s)" % i

    def add(self, s):
        self.body.append(s)

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
                '  <defs>\n    %s\n  </defs>\n  %s\n</svg>\n') % (
            self.w, self.h, self.w, self.h, "\n    ".join(self.defs), "\n  ".join(self.body))

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as fh:
            fh.write(self.text())

    # primitives -------------------------------------------------------------
    def rect(self, x, y, w, h, fill, rx=0, stroke=None, sw=2, op=1, extra=""):
        a = '<rect x="%s" y="%s" width="%s" height="%s"' % (f(x), f(y), f(w), f(h))
        if rx:
            a += ' rx="%s"' % f(rx)
        a += ' fill="%s"' % fill
        if op < 1:
            a += ' fill-opacity="%s"' % f(op)
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
        self.add(a + extra + "/>")

    def circle(self, cx, cy, r, fill, stroke=None, sw=2, op=1):
        a = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (f(cx), f(cy), f(r), fill)
        if op < 1:
            a += ' fill-opacity="%s"' % f(op)
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
        self.add(a + "/>")

    def ellipse(self, cx, cy, rx, ry, fill, stroke=None, sw=2, op=1):
        a = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (f(cx), f(cy), f(rx), f(ry), fill)
        if op < 1:
            a += ' fill-opacity="%s"' % f(op)
        if stroke:
            a += ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
        self.add(a + "/>")

    def path(self, d, fill="none", stroke=None, sw=2, op=1, sop=1, cap="round", join="round"):
        a = '<path d="%s" fill="%s"' % (d, fill)
        if op < 1:
            a += ' fill-opacity="%s"' % f(op)
        if stroke:
            a += ' stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="%s"' % (
                stroke, f(sw), cap, join)
            if sop < 1:
                a += ' stroke-opacity="%s"' % f(sop)
        self.add(a + "/>")

    def poly(self, pts, fill, stroke=None, sw=2, op=1):
        d = "M" + " L".join("%s,%s" % (f(x), f(y)) for x, y in pts) + " Z"
        self.path(d, fill, stroke, sw, op)

    def line(self, x1, y1, x2, y2, stroke, sw=2, sop=1):
        self.path("M%s,%s L%s,%s" % (f(x1), f(y1), f(x2), f(y2)), "none", stroke, sw, 1, sop)

    def glow(self, cx, cy, r, color, a=0.5):
        self.circle(cx, cy, r, self.rg(cx, cy, r, [(0, color, a), (1, color, 0)]))

    def star(self, cx, cy, r, fill, stroke=INK, sw=2, points=5, inner=0.45, rot=-90):
        pts = []
        for i in range(points * 2):
            rr = r if i % 2 == 0 else r * inner
            a = math.radians(rot + i * 180.0 / points)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.poly(pts, fill, stroke, sw)


def _stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1))
        else:
            out.append(s)
    return out
