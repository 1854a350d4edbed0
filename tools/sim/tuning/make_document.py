#!/usr/bin/env python3
"""Writes the game-configuration document from a handful of balance knobs.

The floor prices follow the tower's income: price(n) = hours(n) x 3600 x income(n), where income(n)
is the shop income (coins/s, 24 h average) the simulator measured at n floors (a CSV written by
lanternhill-sim --csv), or a first guess when no CSV is given. Run the simulator on the result,
feed its CSV back in, and repeat until the curve holds still.

usage: make_document.py OUT.json [--income SIM.csv] [--hours-scale X] [--time-scale X]
"""
import argparse
import csv
import json
import math

SHOPS = [
    # name, stock lines (name, order s, selling s), build s, seconds per ticket
    ("居酒屋", [("生ビール", 60, 300), ("焼き鳥", 600, 1800), ("刺身盛り", 3600, 7200)], 30, 300),
    ("キャバクラ", [("シャンパン", 60, 300), ("フルーツ盛り", 600, 1800), ("ドンペリ", 3600, 7200)], 600, 300),
    ("マッサージ", [("足つぼ", 60, 300), ("全身ほぐし", 600, 1800), ("アロマオイル", 3600, 7200)], 1800, 600),
    ("ダーツバー", [("ハウスダーツ", 120, 300), ("ソフトダーツ", 1200, 1800), ("マイダーツ", 5400, 7200)], 3600, 600),
    ("ガールズバー", [("カクテル", 120, 300), ("テキーラ", 1200, 1800), ("オリジナルグラス", 5400, 7200)], 7200, 900),
    ("カジノ", [("チップ", 120, 300), ("ルーレット", 1200, 1800), ("VIPルーム", 5400, 10800)], 10800, 900),
    ("クラブ", [("DJブース", 180, 300), ("ミラーボール", 1800, 1800), ("VIPシート", 7200, 10800)], 14400, 1200),
    ("バー", [("ウイスキー", 180, 300), ("ワイン", 1800, 1800), ("ヴィンテージ", 7200, 10800)], 21600, 1200),
    ("ダンスホール", [("ステージ", 180, 300), ("照明", 1800, 1800), ("生バンド", 7200, 14400)], 28800, 1800),
    ("ホストクラブ", [("指名", 240, 300), ("シャンパンタワー", 2400, 1800), ("バースデー", 7200, 14400)], 43200, 1800),
]


def shop_infos(a):
    out = []
    for k, (name, lines, build, per_ticket) in enumerate(SHOPS):
        r1 = a.revenue_base * a.revenue_growth ** k
        price = round_nice(a.price_hours * (a.price_growth ** k) * 300 * r1)
        info = {
            "name": name, "type": k + 1, "price": price, "buildingTime": build,
            "magnification": {"1": 1, "2": 1.5, "3": 2},
            "levelUpPrice": {"1": round_nice(price * 2), "2": round_nice(price * 5)},
            "levelUpTime": {"1": max(60, build * 2), "2": max(120, build * 4)},
        }
        for s, (line, order, selling) in enumerate(lines):
            rate = r1 * (1, 1.25, 1.5)[s]
            info["stock%d" % (s + 1)] = {"name": line, "orderTime": order, "consumedTime": selling,
                                         "revenueValue": round(rate, 2), "price": 0}
        info["timePerTicket"] = per_ticket
        out.append(info)
    return out


def round_nice(x):
    if x < 100:
        return int(round(x))
    digits = int(math.floor(math.log10(x))) - 2
    return int(round(x / 10 ** digits) * 10 ** digits)


def measured_income(path):
    """floors -> the lowest income seen at that height (the moment the floor was reached)."""
    by_floor = {}
    with open(path) as f:
        for row in csv.DictReader(f):
            n = int(row["floors"])
            cps = float(row["coins_per_second"])
            if n not in by_floor:
                by_floor[n] = cps
    return by_floor


def income_curve(a):
    guess = {n: a.revenue_base * 3 * a.revenue_growth ** ((n - 1) / 10) * n for n in range(1, 101)}
    if not a.income:
        return guess
    seen = measured_income(a.income)
    curve, last = {}, None
    for n in range(1, 101):
        if n in seen and seen[n] > 0:
            last = seen[n]
        elif last is not None:
            last *= a.revenue_growth ** 0.1  # heights the run never reached: extrapolate
        curve[n] = last if last is not None else guess[n]
    return curve


def hours_of_income(n, a):
    # Almost free on the first day, then a growing number of hours of income per floor.
    if n <= 10:
        return 0.05 * n / 10
    return a.hours_scale * min(12.0, 1.0 + 11.0 * (n - 10) / 30)


def floor_time(n, a):
    # Seconds to build the n-th floor: minutes on the first day, then most of a day.
    if n <= 10:
        return 60 * 2 ** (n - 4)
    if n <= 30:
        t = 14 * 3600 + (n - 10) * 600
    else:
        t = 12 * 3600 + (n - 30) * 300
    return int(a.time_scale * t)


def floor_prices(income, a):
    prices, last = {}, 0
    for k in range(1, 100):
        # Never cheaper than the floor below: a measured dip in income must not show in the table.
        last = max(100, round_nice(hours_of_income(k, a) * 3600 * income[max(1, k - 1)]), round_nice(last * 1.05))
        prices[str(k)] = last
    return prices


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--income")
    p.add_argument("--hours-scale", type=float, default=1.0)
    p.add_argument("--time-scale", type=float, default=1.0)
    p.add_argument("--revenue-base", type=float, default=2.0)
    p.add_argument("--revenue-growth", type=float, default=3.0)
    p.add_argument("--price-hours", type=float, default=0.5)
    p.add_argument("--price-growth", type=float, default=1.6)
    a = p.parse_args()

    income = income_curve(a)
    doc = {
        "addFloorTimePerTicket": 600,
        "tutorialEndGiveTicket": 10,
        "buildingDefaultRank": 3,
        "defaultMoney": 1500,
        "defaultTicket": 5,
        "eventEndTicketGiveCount": 3,
        "storyPlayRank": {str(i + 1): f for i, f in enumerate([5, 10, 20, 30, 40, 50, 60, 70, 80, 90])},
        # member k = the price and time of the k-th floor (asked when the tower has k - 1 floors)
        "buildingAddFloorPrice": floor_prices(income, a),
        "buildingAddFloorTime": {str(k): floor_time(k, a) for k in range(1, 100)},
    }
    doc["lobby"] = []
    for under, fever_per, fever_time, ticket_per, tickets in [(5, 20, 30, 40, 1), (10, 20, 30, 40, 1),
                                                              (20, 15, 40, 30, 1), (40, 15, 45, 30, 1),
                                                              (70, 10, 50, 25, 2), (101, 10, 60, 25, 2)]:
        make_money = round_nice(max(10, income[min(under, 99)] * 30))
        doc["lobby"].append({"salesUnder": under, "makeMoney": make_money, "time": 240 - under,
                             "maxCharaCount": 3 + under // 20, "feverPer": fever_per,
                             "feverTime": fever_time, "ticketPer": ticket_per, "ticketCountMax": tickets})
    doc["shopInfos"] = shop_infos(a)
    doc["purchaseCoin"] = [{"ticket": t, "coin": c} for t, c in
                           [(1, 1000), (5, 6000), (10, 13000), (30, 45000), (50, 80000), (100, 180000)]]
    doc["giveTickets"] = [
        {"Under": 10, "MovieAd": 1, "zoomShare": 2, "MiddleShare": 3,
         "loginBonus": {"1": 5, "2": 1, "3": 1, "4": 2, "5": 3}},
        {"Under": 30, "MovieAd": 1, "zoomShare": 2, "MiddleShare": 3,
         "loginBonus": {"1": 5, "2": 1, "3": 1, "4": 2, "5": 3}},
        {"Under": 60, "MovieAd": 2, "zoomShare": 3, "MiddleShare": 5,
         "loginBonus": {"1": 5, "2": 1, "3": 2, "4": 2, "5": 3}},
        {"Under": 101, "MovieAd": 2, "zoomShare": 3, "MiddleShare": 5,
         "loginBonus": {"1": 5, "2": 2, "3": 2, "4": 3, "5": 4}},
    ]
    doc["sellingPoint"] = {"ticket": 3, "coin": 4}
    with open(a.out, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
