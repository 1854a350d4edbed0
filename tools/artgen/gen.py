import sys, os
sys.path.insert(0, os.path.dirname(__file__))
from svg import Svg
import shops
ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
only = sys.argv[1:] 
def want(k): return not only or k in only
if want("idle"):
    for t in range(1, 11):
        for L in (1, 2, 3):
            d = Svg(550, 200); shops.draw(d, t, L, True)
            d.save("%s/sheets/floorshop/%02d_%d_bg_40blk.svg" % (ART, t, L))
            d = Svg(550, 200); shops.draw(d, t, L, False)
            d.save("%s/images/stage/stage%02d_%d_bg.svg" % (ART, t, L))
import scenes
if want("scenes"):
    scenes.building_frame().save(ART + "/sheets/zoomBG/bg_building.svg")
    for L in (1, 2, 3):
        scenes.background(L).save(ART + "/images/bg_%d.svg" % L)
    scenes.splash().save(ART + "/images/splash.svg")
import items
if want("items"):
    for t in range(1, 11):
        for n in (1, 2, 3):
            items.item_icon(t, n).save("%s/sheets/floorshop/ic_item_l_%02d_%d.svg" % (ART, t, n))
if want("money"):
    for i in range(40):
        items.money_frame(i).save("%s/images/money_big/money_b_%02d.svg" % (ART, 30 + i))
    items.particle_coin().save(ART + "/images/plist/money.svg")
    items.confetti_piece().save(ART + "/images/plist/confetti.svg")
import header
if want("header"):
    G = ART + "/sheets/GUIIcon/"
    header.bar_base().save(G + "header_bar_base.svg")
    header.counter(330, "coin").save(G + "header_counter_coin.svg")
    header.counter(200, "ticket").save(G + "header_counter_ticket.svg")
    header.plus_button().save(G + "header_btn_plus.svg")
    header.setting_button().save(G + "header_btn_setting.svg")
    header.news_bar().save(G + "header_news_bar.svg")
    header.pagedown_button().save(G + "header_btn_pagedown.svg")
import lobby
if want("lobby"):
    Z = ART + "/sheets/zoomBG/"
    for kind in ("girl_1", "man_1", "man_3", "man_4", "man_6", "man_7"):
        for n in range(4):
            lobby.visitor_frame(kind, n).save("%slobby_%s_%02d.svg" % (Z, kind, n + 1))
    for n in range(4):
        lobby.fever_visitor_frame(n).save("%slobby_man_5_%02d.svg" % (Z, n + 1))
    for n in range(2):
        lobby.catcher_frame(n).save("%slobby_catch_%02d.svg" % (Z, n + 1))
    lobby.exclamation().save(Z + "lobby_exc.svg")
    lobby.spot_cone("#F5B83D").save(Z + "lobby_spot_gold.svg")
    lobby.spot_cone("#FF5FA8").save(Z + "lobby_spot_pink.svg")
    lobby.lantern_glow().save(Z + "lobby_lantern_glow.svg")
    lobby.fever_banner_plate().save(Z + "fever_banner_plate.svg")
    for icon in ("zoom", "mypage"):
        lobby.panel_button(icon, False).save("%sadpanel_btn_%s_normal.svg" % (Z, icon))
        lobby.panel_button(icon, True).save("%sadpanel_btn_%s_pressed.svg" % (Z, icon))
    lobby.icon_frame().save(Z + "adpanel_frame_ad.svg")
    lobby.zoom_frame().save(Z + "adpanel_frame_zoom.svg")
    lobby.lobby_front().save(ART + "/images/lobby/lobby_1f.svg")
    for i in range(21):
        lobby.money_small_frame(i).save("%s/images/money_small/money_s_%02d.svg" % (ART, i + 1))
    lobby.fever_gauge_rim().save(ART + "/images/fever_progress_bg.svg")
    lobby.fever_gauge_fill().save(ART + "/images/fever_progress.svg")
    lobby.fever_star().save(ART + "/images/plist/fever_star.svg")
