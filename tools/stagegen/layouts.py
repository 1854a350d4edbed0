"""Writes the floor cell's layouts (assets/layouts/*.json): the empty floor, the construction and level-up
countdowns, the opening front, the level-up banner, the stock badge and its text animations, and the thirty
animated shop stages. The JSON files are what the game reads; rerun this after changing a recipe here, and
then tools/layoutwords/layout_words.py for the English forms of the hopping words."""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "layouts")
FONT = "fonts/FOT-RodinNTLGPro-B.ttf"
INK = [27, 15, 36, 255]
CREAM = [255, 242, 204, 255]
GOLD = [245, 184, 61, 255]
RED = [210, 49, 63, 255]

PINK, TEAL, AMBER, WARM, WHITE = [255, 95, 168], [63, 216, 200], [245, 160, 60], [255, 214, 140], [255, 255, 255]


def save(name, layout):
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        json.dump(layout, fh, ensure_ascii=False, indent=1)
        fh.write("\n")


# The words a player reads are named by their key of the game's tables (text/ja/layouts.json holds the
# Japanese); a single hopping character or a number stays as it is.
with open(os.path.join(OUT, "..", "text", "ja", "layouts.json"), encoding="utf-8") as fh:
    KEYS = {japanese: key for key, japanese in sorted(json.load(fh).items(), reverse=True)}


def text(name, s, pos, font_size, color=CREAM, anchor=(0.5, 0.5), outline=3, **extra):
    node = {"name": name, "type": "text", "text": s, "font": FONT, "fontSize": font_size, "textColor": color,
            "position": list(pos), "anchor": list(anchor)}
    if s in KEYS and len(s) > 1:
        node = {("textKey" if k == "text" else k): (KEYS[s] if k == "text" else v) for k, v in node.items()}
    if outline:
        node["outline"] = {"color": INK, "size": outline}
    node.update(extra)
    return node


def sprite(name, frame, pos, **extra):
    node = {"name": name, "type": "sprite", "frame": frame, "position": list(pos)}
    node.update(extra)
    return node


def keys(samples, frames=120, step=10, fmt=lambda v: v):
    """Key frames every `step` frames of a function of the loop phase t in [0, 1)."""
    return [{"frame": f, "value": fmt(samples((f % frames) / frames))} for f in range(0, frames + 1, step)]


def track(node, prop, ks):
    return {"node": node, "property": prop, "keys": ks}


def hop_tracks(names, xs, y, frames=60, height=6):
    """Characters that hop one after another (the little "...中" animations)."""
    tracks = []
    n = len(names)
    for i, (name, x) in enumerate(zip(names, xs)):
        start = i * frames // (2 * n)
        ks = [{"frame": 0, "value": [x, y]}, {"frame": start, "value": [x, y]},
              {"frame": start + 6, "value": [x, y + height]}, {"frame": start + 12, "value": [x, y]},
              {"frame": frames, "value": [x, y]}]
        tracks.append(track(name, "position", ks))
    return tracks


def hop_text(chars, size, gap, frames=60, height=6, y=0, x0=None):
    names = ["char%d" % i for i in range(len(chars))]
    if x0 is None:
        x0 = -gap * (len(chars) - 1) / 2
    xs = [x0 + i * gap for i in range(len(chars))]
    children = [text(n, c, (x, y), size, outline=2 if size < 20 else 3) for n, c, x in zip(names, chars, xs)]
    return children, hop_tracks(names, xs, y, frames, height)


# --- the little text animations ------------------------------------------------------------------------------
def text_animation(name, chars, size=16):
    children, tracks = hop_text(chars, size, size + 1, frames=60, height=5)
    save("Lantern_common_asetts/%s.json" % name, {
        "root": {"name": name, "type": "node", "children": children},
        "timeline": {"duration": 60, "animations": [{"name": "loop", "start": 0, "end": 60}], "tracks": tracks}})


def node_nowp():
    chars, tracks = hop_text("工事中", 22, 24, frames=60, height=5, x0=2)
    children = [sprite("hammer", "nowp_hammer.png", (-36, 4), scale=0.7, anchor=[0.5, 0.2]),
                sprite("spark", "stage_sparkle.png", (-30, -14), color=GOLD[:3], scale=0.1)] + chars
    tracks += [track("hammer", "rotation", [{"frame": 0, "value": -35}, {"frame": 20, "value": 15},
                                             {"frame": 24, "value": 20}, {"frame": 60, "value": -35}]),
               track("spark", "scale", [{"frame": 0, "value": 0.1}, {"frame": 20, "value": 0.1},
                                        {"frame": 26, "value": 0.9}, {"frame": 36, "value": 0.1},
                                        {"frame": 60, "value": 0.1}])]
    save("Lantern_common_asetts/Node_nowp.json", {
        "root": {"name": "Node_nowp", "type": "node", "children": children},
        "timeline": {"duration": 60, "tracks": tracks}})


def node_txt_nowp():
    chars, tracks = hop_text("改装中", 22, 24, frames=60, height=5)
    children = [sprite("spark_l", "stage_sparkle.png", (-48, 8), color=GOLD[:3], scale=0.5),
                sprite("spark_r", "stage_sparkle.png", (48, -6), color=GOLD[:3], scale=0.5)] + chars
    for name, phase in (("spark_l", 0), ("spark_r", 30)):
        tracks.append(track(name, "scale", keys(lambda t, p=phase: 0.15 + 0.5 * max(0, math.sin(2 * math.pi * (t - p / 60))),
                                                frames=60, step=5, fmt=lambda v: round(v, 3))))
    save("Lantern_common_asetts/Node_txt_nowp.json", {
        "root": {"name": "Node_txt_nowp", "type": "node", "children": children},
        "timeline": {"duration": 60, "tracks": tracks}})


def item_quantity():
    save("Lantern_common_asetts/item_quantity.json", {
        "root": {"name": "item_quantity", "type": "node", "children": [
            sprite("qut_base_1", "cell_rate_plate.png", (0, 0), children=[
                text("Text_1", "0/s", (78, 21), 22, outline=0, size=[92, 32], areaSize=[92, 32])])]},
        "timeline": {"duration": 0, "tracks": []}})


# --- the countdowns ------------------------------------------------------------------------------------------
def countdown_children(project_name, ticket_hint):
    return [
        sprite("plate", "cell_timer_plate.png", (275, 112)),
        text("Text_ato", "あと", (170, 156), 22, anchor=(1, 0.5)),
        text("Text_time", "00:00:00", (180, 156), 34, color=CREAM, anchor=(0, 0.5)),
        sprite("bar_frame", "cell_bar_frame.png", (275, 122)),
        {"name": "LoadingBar", "type": "loadingbar", "texture": "cell_bar_fill.png", "percent": 100,
         "position": [275, 122]},
        {"name": "Button_1", "type": "button", "normal": "cell_btn_skip_normal.png",
         "pressed": "cell_btn_skip_pressed.png", "disabled": "cell_btn_skip_disabled.png",
         "position": [345, 78], "children": [
             text("Text_ticket", "1", (82, 34), 28, anchor=(0.5, 0.5)),
             text("hint", ticket_hint, (130, 34), 17, color=GOLD, outline=2)]},
        {"name": project_name, "type": "project", "file": "Lantern_common_asetts/%s.csb" % (
            "Node_nowp" if project_name == "ProjectNode_2" else "Node_txt_nowp"), "position": [190, 76]},
    ]


def nowp():
    children = [sprite("site", "nowp_site.png", (0, 0), anchor=[0, 0])] + countdown_children("ProjectNode_2", "即完成")
    save("nowp.json", {"size": [550, 200], "root": {"name": "nowp", "type": "node", "children": children},
                       "timeline": {"duration": 0, "tracks": []}})


def lvup_layer():
    children = [{"name": "veil", "type": "colorlayer", "fill": [20, 18, 51, 120], "size": [550, 200]}]
    children += countdown_children("ProjectNode_1", "即完了")
    save("lvupLayer.json", {"size": [550, 200], "root": {"name": "lvupLayer", "type": "node", "children": children},
                            "timeline": {"duration": 0, "tracks": []}})


# --- the empty floor -----------------------------------------------------------------------------------------
def free_layer():
    children = [
        sprite("room", "free_room.png", (0, 0), anchor=[0, 0]),
        sprite("bulb_glow", "stage_glow.png", (80, 150), color=WARM, scale=0.9, opacity=150),
        text("txt_free", "空き店舗", (275, 122), 30, color=INK, outline=0),
        text("txt_hint", "タップして出店しよう", (275, 88), 13, color=RED, outline=0),
    ]
    tracks = [track("bulb_glow", "opacity", [{"frame": 0, "value": 150}, {"frame": 50, "value": 190},
                                             {"frame": 54, "value": 80}, {"frame": 58, "value": 170},
                                             {"frame": 120, "value": 150}])]
    save("freeLayer.json", {"size": [550, 200], "root": {"name": "freeLayer", "type": "node", "children": children},
                            "timeline": {"duration": 120, "tracks": tracks}})


# --- the front of a shop ready to open -----------------------------------------------------------------------
def layer_open():
    children = [
        sprite("curtain_l", "open_curtain.png", (0, 0), anchor=[0, 0]),
        sprite("curtain_r", "open_curtain.png", (550, 0), anchor=[1, 0], flipX=True),
        sprite("ribbon_l", "open_ribbon.png", (275, 104), anchor=[1, 0.5]),
        sprite("ribbon_r", "open_ribbon.png", (275, 104), anchor=[0, 0.5], flipX=True),
        sprite("rosette", "open_rosette.png", (275, 100), children=[text("txt_open", "開店", (48, 62), 24)]),
        text("txt_tap", "タップしてオープン！", (275, 26), 20, color=CREAM),
    ]
    tracks = [
        track("rosette", "scale", [{"frame": 0, "value": 1}, {"frame": 8, "value": 1.25}, {"frame": 16, "value": 0.2}]),
        track("rosette", "opacity", [{"frame": 0, "value": 255}, {"frame": 8, "value": 255}, {"frame": 16, "value": 0}]),
        track("txt_tap", "opacity", [{"frame": 0, "value": 255}, {"frame": 10, "value": 0}]),
        track("ribbon_l", "rotation", [{"frame": 0, "value": 0}, {"frame": 12, "value": 0}, {"frame": 34, "value": -40}]),
        track("ribbon_r", "rotation", [{"frame": 0, "value": 0}, {"frame": 12, "value": 0}, {"frame": 34, "value": 40}]),
        track("ribbon_l", "opacity", [{"frame": 0, "value": 255}, {"frame": 24, "value": 255}, {"frame": 36, "value": 0}]),
        track("ribbon_r", "opacity", [{"frame": 0, "value": 255}, {"frame": 24, "value": 255}, {"frame": 36, "value": 0}]),
        track("curtain_l", "position", [{"frame": 0, "value": [0, 0]}, {"frame": 16, "value": [0, 0]},
                                        {"frame": 54, "value": [-292, 0]}]),
        track("curtain_r", "position", [{"frame": 0, "value": [550, 0]}, {"frame": 16, "value": [550, 0]},
                                        {"frame": 54, "value": [842, 0]}]),
        track("curtain_l", "visible", [{"frame": 0, "value": True}, {"frame": 60, "value": False}]),
        track("curtain_r", "visible", [{"frame": 0, "value": True}, {"frame": 60, "value": False}]),
    ]
    save("Layer_open.json", {"size": [550, 200], "root": {"name": "Layer_open", "type": "node", "children": children},
                             "timeline": {"duration": 60, "tracks": tracks}})


# --- the level-up banner over the whole cell (614 x 259) -----------------------------------------------------
def levelup():
    cx, cy = 307, 120
    children = [
        sprite("rays", "lvup_rays.png", (cx, cy), scale=0.1, opacity=0, color=[255, 230, 160]),
        text("txt_levelup", "LEVEL UP!", (cx, cy), 60, color=GOLD, outline=4, scale=0.1),
    ]
    tracks = [
        track("rays", "scale", [{"frame": 0, "value": 0.1}, {"frame": 14, "value": 0.75}, {"frame": 100, "value": 0.8}]),
        track("rays", "rotation", [{"frame": 0, "value": 0}, {"frame": 100, "value": 90}]),
        track("rays", "opacity", [{"frame": 0, "value": 0}, {"frame": 10, "value": 220}, {"frame": 80, "value": 200},
                                  {"frame": 100, "value": 0}]),
        track("txt_levelup", "scale", [{"frame": 0, "value": 0.1}, {"frame": 10, "value": 1.3}, {"frame": 16, "value": 1.0},
                                       {"frame": 100, "value": 1.0}]),
        track("txt_levelup", "opacity", [{"frame": 0, "value": 255}, {"frame": 84, "value": 255}, {"frame": 100, "value": 0}]),
    ]
    for i in range(6):
        a = math.radians(i * 60 + 30)
        name = "star%d" % i
        end = [round(cx + 170 * math.cos(a)), round(cy + 90 * math.sin(a))]
        children.append(sprite(name, "cmn_star_on.png", (cx, cy), scale=0.2, opacity=0))
        tracks += [track(name, "position", [{"frame": 0, "value": [cx, cy]}, {"frame": 8, "value": [cx, cy]},
                                            {"frame": 30, "value": end}]),
                   track(name, "opacity", [{"frame": 0, "value": 0}, {"frame": 8, "value": 255},
                                           {"frame": 70, "value": 255}, {"frame": 96, "value": 0}]),
                   track(name, "scale", [{"frame": 0, "value": 0.2}, {"frame": 30, "value": 0.6}]),
                   track(name, "rotation", [{"frame": 0, "value": 0}, {"frame": 96, "value": 180 if i % 2 else -180}])]
    save("levelup.json", {"size": [614, 259], "root": {"name": "levelup", "type": "node", "children": children},
                          "timeline": {"duration": 100, "tracks": tracks}})


# --- the stock badge -----------------------------------------------------------------------------------------
def stock_info_icon():
    children = [
        sprite("plate", "stock_badge_plate.png", (39, 38.5)),
        {"name": "ordering", "type": "node", "children": [
            sprite("crate", "stock_ordering.png", (39, 46)),
            sprite("bar_frame", "stock_bar_frame.png", (39, 18))]},
        {"name": "LoadingBar", "type": "loadingbar", "texture": "stock_bar_fill.png", "percent": 100,
         "position": [39, 18]},
        sprite("sellstart", "stock_sellstart.png", (39, 38.5), children=[
            text("txt_sellstart", "販売開始", (39, 38.5), 14, outline=2)]),
        {"name": "sallingBase", "type": "node", "children": [
            sprite("itemIcon", "ic_item_l_01_1.png", (39, 45), scale=0.46),
            sprite("bar_frame", "stock_bar_frame.png", (39, 18)),
            {"name": "LoadingBar_3", "type": "loadingbar", "texture": "stock_bar_fill.png", "percent": 100,
             "position": [39, 18]}]},
    ]
    save("stock_InfoIcon.json", {"size": [78, 77], "root": {"name": "stock_InfoIcon", "type": "node",
                                                            "children": children},
                                 "timeline": {"duration": 0, "tracks": []}})


# --- the animated stages -------------------------------------------------------------------------------------
# Each shop: its light colour, where its lamps hang, how its guests stand, and its own moving things.
SHOPS = {
    1: dict(light=WARM, lamps=[(60, 164), (170, 164), (280, 164), (390, 164), (500, 164)], pose="sit",
            guests=[(70, 0), (150, 0), (230, 0), (310, 0), (390, 0), (470, 0)], extra="steam"),
    2: dict(light=PINK, lamps=[(140, 170), (410, 170)], pose="sit",
            guests=[(90, 0), (190, 0), (360, 0), (460, 0), (275, 0), (40, 0)], extra="bubbles"),
    3: dict(light=TEAL, lamps=[(90, 150), (275, 150), (460, 150)], pose="sit",
            guests=[(140, 0), (410, 0), (275, 0), (60, 0), (500, 0), (200, 0)], extra="steam"),
    4: dict(light=TEAL, lamps=[(100, 150), (275, 150), (450, 150)], pose="stand",
            guests=[(120, 0), (330, 0), (240, 0), (430, 0), (60, 0), (510, 0)], extra="sparkle"),
    5: dict(light=PINK, lamps=[(120, 140), (275, 160), (430, 140)], pose="sit",
            guests=[(100, 0), (200, 0), (300, 0), (400, 0), (480, 0), (40, 0)], extra="hearts"),
    6: dict(light=[255, 205, 90], lamps=[(60, 130), (160, 130), (400, 120)], pose="stand",
            guests=[(90, 0), (360, 0), (450, 0), (200, 0), (290, 0), (520, 0)], extra="sparkle"),
    7: dict(light=PINK, lamps=[(275, 170)], pose="dance",
            guests=[(110, 0), (220, 0), (330, 0), (440, 0), (160, 0), (390, 0)], extra="beams"),
    8: dict(light=AMBER, lamps=[(110, 160), (275, 160), (440, 160)], pose="sit",
            guests=[(130, 0), (250, 0), (370, 0), (480, 0), (60, 0), (310, 0)], extra="none"),
    9: dict(light=WARM, lamps=[(275, 180)], pose="dance",
            guests=[(150, 0), (260, 0), (370, 0), (460, 0), (80, 0), (320, 0)], extra="beams"),
    10: dict(light=[255, 215, 110], lamps=[(120, 160), (275, 175), (430, 160)], pose="sit",
             guests=[(110, 0), (210, 0), (340, 0), (440, 0), (275, 0), (500, 0)], extra="bubbles"),
}
TEAL_OR_PINK = [PINK, TEAL, [255, 205, 90]]


def stage(shop_type, level):
    recipe = SHOPS[shop_type]
    frames = 120
    # named from the resource root, so the layout also loads where the game's search paths are not set
    children = [sprite("stage_bg", "artwork/stage/stage%02d_%d_bg.png" % (shop_type, level), (0, 0), anchor=[0, 0],
                       resource="file")]
    tracks = []
    # the lamps breathe
    for i, (x, y) in enumerate(recipe["lamps"]):
        name = "light%d" % i
        children.append(sprite(name, "stage_glow.png", (x, y), color=recipe["light"], scale=0.8 + 0.15 * level,
                               opacity=150))
        tracks.append(track(name, "opacity", keys(lambda t, p=i: 120 + 70 * (0.5 + 0.5 * math.sin(2 * math.pi * (t + p * 0.23))),
                                                  frames, 10, lambda v: int(v))))
    # guests: more of them as the shop grows, each bobbing at its own pace
    pose = recipe["pose"]
    count = (2 + 2 * (level - 1)) if pose != "dance" else (2, 3, 5)[level - 1]
    frame = {"sit": "stage_guest_sit.png", "stand": "stage_guest_stand.png", "dance": "stage_guest_dance.png"}[pose]
    base_y = {"sit": 40, "stand": 52, "dance": 48}[pose]
    amp = {"sit": 2, "stand": 2, "dance": 7}[pose]
    for i, (x, _) in enumerate(recipe["guests"][:count]):
        name = "guest%d" % i
        y = base_y - (i % 2) * 4
        scale = (0.9 if pose != "dance" else 0.72) + 0.06 * (i % 3)
        children.append(sprite(name, frame, (x, y), scale=round(scale, 2), z=5))
        tracks.append(track(name, "position", keys(
            lambda t, x=x, y=y, p=i: [x, round(y + amp * abs(math.sin(2 * math.pi * (t * (2 if pose == "dance" else 1) + p * 0.17))), 1)],
            frames, 10)))
        if pose == "dance":
            tracks.append(track(name, "rotation", keys(lambda t, p=i: round(6 * math.sin(2 * math.pi * (t + p * 0.3)), 1), frames, 10)))
    # what makes each shop its own
    extra = recipe["extra"]
    if extra == "steam":
        for i in range(1 + level):
            name = "steam%d" % i
            x = 90 + i * (370 / max(1, level))
            children.append(sprite(name, "stage_steam.png", (x, 100), opacity=0, color=WHITE, z=2))
            tracks.append(track(name, "position", keys(lambda t, x=x, p=i: [x, round(96 + 40 * ((t + p * 0.33) % 1), 1)], frames, 10)))
            tracks.append(track(name, "opacity", keys(lambda t, p=i: int(140 * math.sin(math.pi * ((t + p * 0.33) % 1))), frames, 10)))
    if extra == "bubbles":
        for i in range(2 + 2 * level):
            name = "bubble%d" % i
            x = 60 + (i * 97) % 440
            children.append(sprite(name, "stage_bubble.png", (x, 80), opacity=0, color=[255, 235, 180], z=2))
            tracks.append(track(name, "position", keys(lambda t, x=x, p=i: [x + round(4 * math.sin(6 * t), 1), round(70 + 90 * ((t + p * 0.21) % 1), 1)], frames, 10)))
            tracks.append(track(name, "opacity", keys(lambda t, p=i: int(230 * math.sin(math.pi * ((t + p * 0.21) % 1))), frames, 10)))
    if extra == "hearts":
        for i in range(level + 1):
            name = "heart%d" % i
            x = 120 + i * 110
            children.append(sprite(name, "stage_heart.png", (x, 120), opacity=0, color=PINK, scale=0.7, z=6))
            tracks.append(track(name, "position", keys(lambda t, x=x, p=i: [x, round(110 + 60 * ((t + p * 0.37) % 1), 1)], frames, 10)))
            tracks.append(track(name, "opacity", keys(lambda t, p=i: int(240 * math.sin(math.pi * ((t + p * 0.37) % 1))), frames, 10)))
    if extra == "beams":
        for i in range(level + 1):
            name = "beam%d" % i
            x = 90 + i * (370 / max(1, level))
            children.append(sprite(name, "stage_beam.png", (x, 200), anchor=[0.5, 1], opacity=110,
                                   color=TEAL_OR_PINK[i % 3] if shop_type == 7 else WARM, z=3))
            tracks.append(track(name, "rotation", keys(lambda t, p=i: round(28 * math.sin(2 * math.pi * (t + p * 0.25)), 1), frames, 10)))
        for i in range(level):
            name = "note%d" % i
            x = 70 + i * 200
            children.append(sprite(name, "stage_note.png", (x, 120), opacity=0, color=CREAM[:3], z=6))
            tracks.append(track(name, "position", keys(lambda t, x=x, p=i: [x + round(10 * math.sin(4 * t), 1), round(110 + 60 * ((t + p * 0.4) % 1), 1)], frames, 10)))
            tracks.append(track(name, "opacity", keys(lambda t, p=i: int(230 * math.sin(math.pi * ((t + p * 0.4) % 1))), frames, 10)))
    # sparkles: a few at level 1, a shower at level 3
    for i in range(2 * level + (2 if extra == "sparkle" else 0)):
        name = "sparkle%d" % i
        x, y = 40 + (i * 137) % 480, 110 + (i * 53) % 80
        color = recipe["light"] if i % 2 else [255, 250, 230]
        children.append(sprite(name, "stage_sparkle.png", (x, y), scale=0, color=color, z=7))
        tracks.append(track(name, "scale", keys(lambda t, p=i: round(0.9 * max(0, math.sin(2 * math.pi * (t * 2 + p * 0.29))) ** 3, 3), frames, 5)))
        tracks.append(track(name, "rotation", keys(lambda t: round(180 * t, 1), frames, 30)))
    save("stage%02d_%d.json" % (shop_type, level), {
        "size": [550, 200],
        "root": {"name": "stage%02d_%d" % (shop_type, level), "type": "node", "children": children},
        "timeline": {"duration": frames, "animations": [{"name": "loop", "start": 0, "end": frames}], "tracks": tracks}})


def main():
    text_animation("txt_animation_shiiretyuu_s", "仕入中")
    text_animation("txt_animation_hanbaityuu_s", "販売中")
    node_nowp()
    node_txt_nowp()
    item_quantity()
    nowp()
    lvup_layer()
    free_layer()
    layer_open()
    levelup()
    stock_info_icon()
    for shop_type in range(1, 11):
        for level in (1, 2, 3):
            stage(shop_type, level)


if __name__ == "__main__":
    main()
