#!/usr/bin/env python3
"""The English layouts of the words animated letter by letter ("販売中" hopping one character after
another over a selling shop): each gets a layout of its own under assets/layouts/en/, one text node per
letter, placed by the advances of the English face (Quicksand Bold, measured with SDL_ttf) and hopping in
the same wave over the same frames as the Japanese one. Everything else of the layout is kept.

    layout_words.py [ROOT]      # rewrites ROOT/assets/layouts/en/<layout> for every word below
"""
import copy
import ctypes
import json
import pathlib
import sys

# layout (under assets/layouts/) -> the English word and what of the Japanese word's place it keeps: its
# centre, or its right edge where a picture stands before the word and a button after it (the hammer
# of "工事中", the ticket button beside it); and a smaller size where the word would leave its card.
WORDS = {
    "stock-node/txt_animation_hanbaityuu.json": ("On sale", "centre"),
    "stock-node/txt_animation_shiiretyuu.json": ("Ordering", "centre", 20),
    "Lantern_common_asetts/txt_animation_hanbaityuu_s.json": ("On sale", "centre"),
    "Lantern_common_asetts/txt_animation_shiiretyuu_s.json": ("Ordering", "centre"),
    "Lantern_common_asetts/txt_animation_floorbuild.json": ("Building…", "centre"),
    "Lantern_common_asetts/Node_nowp.json": ("Building", "right"),
    "Lantern_common_asetts/Node_txt_nowp.json": ("Upgrading", "centre"),
}
FACE = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"


class Face:
    def __init__(self):
        self.ttf = ctypes.CDLL("libSDL2_ttf-2.0.so.0")
        self.ttf.TTF_OpenFont.restype = ctypes.c_void_p
        self.ttf.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
        self.ttf.TTF_SizeUTF8.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
        if self.ttf.TTF_Init() != 0:
            sys.exit("layout_words: SDL_ttf does not start")
        self.fonts = {}

    def width(self, text, size):
        if size not in self.fonts:
            font = self.ttf.TTF_OpenFont(FACE.encode(), size)
            if not font:
                sys.exit("layout_words: cannot open " + FACE + " (install fonts-quicksand)")
            self.fonts[size] = font
        w, h = ctypes.c_int(), ctypes.c_int()
        self.ttf.TTF_SizeUTF8(self.fonts[size], text.encode(), ctypes.byref(w), ctypes.byref(h))
        return w.value


def english(layout, word, keep, face, size=None):
    out = copy.deepcopy(layout)
    children = out["root"]["children"]
    chars = [c for c in children if c["name"].startswith("char")]
    tracks = out["timeline"]["tracks"]
    waves = {t["node"]: t for t in tracks if t["node"].startswith("char") and t["property"] == "position"}
    xs = [c["position"][0] for c in chars]
    jsize = chars[0]["fontSize"]
    right, centre = xs[-1] + jsize / 2, (xs[0] + xs[-1]) / 2
    size = size or jsize
    total = face.width(word, size)
    start = right - total if keep == "right" else centre - total / 2
    # The hop of the first character, and the delay from the first to the last.
    first = waves[chars[0]["name"]]["keys"]
    rise = first[2]["frame"] - first[1]["frame"]
    lift = first[2]["value"][1] - first[1]["value"][1]
    spread = waves[chars[-1]["name"]]["keys"][1]["frame"] - first[1]["frame"]
    end = first[-1]["frame"]
    letters = [(i, ch) for i, ch in enumerate(word) if ch != " "]
    nodes, hops = [], []
    for n, (i, ch) in enumerate(letters):
        x = round(start + (face.width(word[:i], size) + face.width(word[: i + 1], size)) / 2, 1)
        node = copy.deepcopy(chars[0])
        node.update(name="char%d" % n, text=ch, fontSize=size, position=[x, chars[0]["position"][1]])
        nodes.append(node)
        delay = round(spread * n / max(1, len(letters) - 1))
        y = chars[0]["position"][1]
        hops.append({"node": node["name"], "property": "position", "keys": [
            {"frame": 0, "value": [x, y]}, {"frame": delay, "value": [x, y]},
            {"frame": delay + rise, "value": [x, y + lift]}, {"frame": delay + 2 * rise, "value": [x, y]},
            {"frame": end, "value": [x, y]}]})
    # What sparkles at the ends of a centred word (the sparks of "改装中") moves out with its ends.
    if keep == "centre":
        grow = max(0.0, (total - (xs[-1] - xs[0] + jsize)) / 2)
        for c in children:
            if not c["name"].startswith("char") and "position" in c:
                x = c["position"][0]
                c["position"][0] = round(x - grow if x < centre else x + grow, 1)
    out["root"]["children"] = [c for c in children if not c["name"].startswith("char")] + nodes
    out["timeline"]["tracks"] = [t for t in tracks if t["node"] not in waves] + hops
    if "size" in out:
        out["size"][0] = max(out["size"][0], int(total + jsize))
    return out


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".") / "assets/layouts"
    face = Face()
    for name, (word, keep, *size) in WORDS.items():
        layout = json.loads((root / name).read_text(encoding="utf-8"))
        target = root / "en" / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(json.dumps(english(layout, word, keep, face, *size), ensure_ascii=False, indent=1) + "\n",
                          encoding="utf-8")
        print(target)


if __name__ == "__main__":
    main()
