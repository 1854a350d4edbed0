"""Writes the lobby's layouts (assets/layouts/*.json): the storey front, the catcher, the spotlights, the
seven visitors walking either way, the exclamation mark and the coin pop-up, the fever banner and stars,
and the corner panel with the zoom and statistics buttons. Rerun after changing a recipe here."""
from layouts import CREAM, FONT, GOLD, INK, save

# kind, content width of the visitor, x of the figure's centre from the walking node
KINDS = [("girl_1", 0), ("man_1", 0), ("man_3", 0), ("man_4", 10), ("man_6", 0), ("man_7", 0), ("man_5", 30)]


def track(node, prop, keys, tween=True):
    out = []
    for frame, value in keys:
        k = {"frame": frame, "value": value}
        if not tween:
            k["tween"] = False
        out.append(k)
    return {"node": node, "property": prop, "keys": out}


def storey():
    glows = []
    tracks = []
    for i, x in enumerate((69, 201, 374, 506)):
        name = "glow_%d" % i
        glows.append({"name": name, "type": "sprite", "frame": "lobby_lantern_glow.png", "position": [x, 97],
                      "opacity": 150})
        phase = i * 30
        tracks.append(track(name, "opacity", [(0, 150), ((phase + 30) % 120 or 120, 230), (120, 150)]))
    children = [{"name": "lobby_front", "type": "sprite", "frame": "artwork/lobby/lobby_1f.png", "resource": "file",
                 "anchor": [0, 0], "position": [0, -148]}] + glows
    save("Layer_1F.json", {"size": [640, 219], "root": {"name": "Layer_1F", "type": "node", "children": children},
                           "timeline": {"duration": 120, "animations": [{"name": "loop", "start": 0, "end": 120}],
                                        "tracks": tracks}})


def catcher():
    save("00_1_catch.json", {
        "size": [70, 90],
        "root": {"name": "catch", "type": "node", "children": [
            {"name": "catch_body", "type": "sprite", "frame": "lobby_catch_01.png", "anchor": [0.5, 0],
             "position": [35, 0]}]},
        "timeline": {"duration": 48, "animations": [{"name": "idle", "start": 0, "end": 48}], "tracks": [
            track("catch_body", "frame", [(0, "lobby_catch_01.png"), (24, "lobby_catch_02.png")]),
            track("catch_body", "position", [(0, [35, 0]), (12, [35, 3]), (24, [35, 0]), (36, [35, 3]),
                                             (48, [35, 0])])]}})


def spotlight():
    cones = []
    for side, x, rest in (("l", 70, -25), ("r", 570, 25)):
        for color in ("gold", "pink"):
            cones.append({"name": "spot_%s_%s" % (side, color), "type": "sprite",
                          "frame": "lobby_spot_%s.png" % color, "anchor": [0.5, 1], "position": [x, 362],
                          "rotation": rest, "opacity": 90 if color == "gold" else 0, "scale": [1.0, 0.95]})
    tracks = []
    for side, sign in (("l", -1), ("r", 1)):
        rest = 25 * sign
        # 0 rest; 10..250 the fever sweep (it starts and ends at rest, so it loops); 255..315 a last swing
        # back to rest
        tracks.append(track("spot_%s_gold" % side, "rotation", [
            (0, rest), (10, rest), (70, -20 * sign), (130, 40 * sign), (190, -10 * sign), (250, rest),
            (255, rest), (285, -15 * sign), (315, rest)]))
        tracks.append(track("spot_%s_pink" % side, "rotation", [
            (0, rest), (10, rest), (70, 35 * sign), (130, -25 * sign), (190, 30 * sign), (250, rest),
            (255, rest), (285, 10 * sign), (315, rest)]))
        tracks.append(track("spot_%s_gold" % side, "opacity", [
            (0, 90), (10, 90), (40, 200), (130, 230), (220, 200), (250, 90), (255, 90), (315, 90)]))
        tracks.append(track("spot_%s_pink" % side, "opacity", [
            (0, 0), (10, 0), (40, 170), (220, 170), (250, 0), (255, 0), (270, 120), (315, 0)]))
    save("Layer_spotlight.json", {
        "size": [640, 367], "root": {"name": "Layer_spotlight", "type": "node", "children": cones},
        "timeline": {"duration": 315, "animations": [{"name": "sweep", "start": 10, "end": 250},
                                                     {"name": "end", "start": 255, "end": 315}],
                     "tracks": tracks}})


def walks():
    for kind, dx in KINDS:
        for side in ("left", "right"):
            frames = ["lobby_%s_%02d.png" % (kind, n) for n in range(1, 5)]
            x = dx if side == "left" else dx
            save("00_1_%s_%s_walk.json" % (kind, side), {
                "root": {"name": "walk", "type": "node", "children": [
                    {"name": "chara", "type": "sprite", "frame": frames[0], "anchor": [0.5, 0],
                     "position": [x, -3], "flipX": side == "right"}]},
                "timeline": {"duration": 32, "animations": [{"name": "walk", "start": 0, "end": 32}], "tracks": [
                    track("chara", "frame", [(0, frames[0]), (8, frames[1]), (16, frames[2]), (24, frames[3])])]}})


def exclamation():
    save("exc.json", {
        "size": [44, 52],
        "root": {"name": "exc", "type": "node", "children": [
            {"name": "exc_mark", "type": "sprite", "frame": "lobby_exc.png", "position": [22, 26]}]},
        "timeline": {"duration": 30, "tracks": [
            track("exc_mark", "scale", [(0, 1.0), (8, 1.2), (16, 1.0), (30, 1.0)]),
            track("exc_mark", "rotation", [(0, 0), (4, -10), (8, 10), (12, 0)])]}})


def coinup():
    save("Lantern_common_asetts/Node_coinup.json", {
        "size": [220, 60],
        "root": {"name": "Node_coinup", "type": "node", "children": [
            {"name": "Text_time", "type": "text", "textKey": "layouts.coinup.coins", "font": FONT, "fontSize": 28,
             "textColor": [255, 255, 255, 255], "position": [110, 30], "outline": {"color": INK, "size": 3}}]},
        "timeline": {"duration": 60, "tracks": [
            track("Text_time", "position", [(0, [110, 20]), (14, [110, 40]), (60, [110, 62])]),
            track("Text_time", "scale", [(0, 0.5), (8, 1.15), (14, 1.0), (60, 1.0)]),
            track("Text_time", "opacity", [(0, 255), (40, 255), (60, 0)])]}})


def fever_banner():
    save("fevertime.json", {
        "size": [560, 300],
        "root": {"name": "fevertime", "type": "node", "children": [
            {"name": "rays", "type": "sprite", "frame": "lvup_rays.png", "position": [280, 220], "scale": 0.75,
             "opacity": 150, "color": [255, 150, 200]},
            {"name": "plate", "type": "sprite", "frame": "fever_banner_plate.png", "position": [280, 220]},
            {"name": "txt_fever", "type": "text", "textKey": "layouts.fevertime.fever", "font": FONT, "fontSize": 50,
             "textColor": GOLD, "position": [280, 226], "outline": {"color": INK, "size": 4}},
            {"name": "txt_double", "type": "text", "textKey": "layouts.fevertime.double", "font": FONT, "fontSize": 30,
             "textColor": CREAM, "position": [280, 140], "outline": {"color": INK, "size": 4}}]},
        "timeline": {"duration": 240, "animations": [{"name": "loop", "start": 0, "end": 240}], "tracks": [
            track("rays", "opacity", [(0, 150), (60, 210), (120, 150), (180, 210), (240, 150)]),
            track("txt_fever", "scale", [(0, 1.0), (30, 1.08), (60, 1.0), (90, 1.08), (120, 1.0), (150, 1.08),
                                         (180, 1.0), (210, 1.08), (240, 1.0)]),
            track("txt_double", "opacity", [(0, 255), (60, 160), (120, 255), (180, 160), (240, 255)])]}})


def fever_stars():
    save("Layer_fever_particle_star.json", {
        "size": [640, 960],
        "root": {"name": "Layer_fever_particle_star", "type": "node", "children": [
            {"name": "stars", "type": "particle", "file": "plist/fever_star.plist", "position": [320, 960]}]},
        "timeline": {"duration": 60, "tracks": [track("stars", "opacity", [(0, 255), (60, 255)])]}})


def panels():
    def button(name, icon, x, y):
        return {"name": name, "type": "button", "normal": "adpanel_btn_%s_normal.png" % icon,
                "pressed": "adpanel_btn_%s_pressed.png" % icon, "position": [x, y]}

    def glow(x, y):
        return {"name": "glow_%d" % x, "type": "sprite", "frame": "lobby_lantern_glow.png", "position": [x, y],
                "opacity": 120, "scale": 1.1}

    tracks = [track("glow_42", "opacity", [(0, 90), (45, 200), (90, 90)]),
              track("glow_118", "opacity", [(0, 200), (45, 90), (90, 200)])]
    save("Layer_ad.json", {
        "size": [160, 250],
        "root": {"name": "Layer_ad", "type": "node", "children": [
            {"name": "frame", "type": "sprite", "frame": "adpanel_frame_ad.png", "anchor": [0, 0]},
            glow(42, 40), glow(118, 40), button("Button_1", "zoom", 42, 40), button("Button_2", "mypage", 118, 40)]},
        "timeline": {"duration": 90, "tracks": tracks}})
    save("Layer_zoom.json", {
        "size": [160, 110],
        "root": {"name": "Layer_zoom", "type": "node", "children": [
            {"name": "frame", "type": "sprite", "frame": "adpanel_frame_zoom.png", "anchor": [0, 0]},
            glow(42, 40), glow(118, 40), button("Button_1", "zoom", 42, 40), button("Button_2", "mypage", 118, 40)]},
        "timeline": {"duration": 90, "tracks": [
            track("glow_42", "opacity", [(0, 90), (45, 200), (90, 90)]),
            track("glow_118", "opacity", [(0, 200), (45, 90), (90, 200)])]}})


if __name__ == "__main__":
    storey()
    catcher()
    spotlight()
    walks()
    exclamation()
    coinup()
    fever_banner()
    fever_stars()
    panels()
