#!/usr/bin/env python3
"""Writes the reward and event tables of data/TableData whose rows follow a rule: chests,
attendance, dispatch, rank rewards, lucky box, the Christmas tree, the crack shop and its goods,
week quests, emblems, big bosses and the ending lines. Run from the repository root."""
import json
import pathlib

DIR = pathlib.Path("data/TableData")


def write(name, rows):
    lines = ",\n".join("  " + json.dumps(row, ensure_ascii=False) for row in rows)
    (DIR / f"{name}.json").write_text("[\n" + lines + "\n]\n")


ITEMS = ["01", "02", "03", "05", "11", "20", "21", "22", "34", "35", "55", "70"]


def chest(key, gold, gem, gem_per, honor, honor_per, b, a, s, ss="0", cs="0", rs="0", rj="0"):
    return {"Key": key, "Gold": gold, "GoldPer": "100", "Gem": gem, "GemPer": str(gem_per), "Honor": honor,
            "HonorPer": str(honor_per), "Tresuer_B": str(b), "Tresuer_A": str(a), "Tresuer_S": str(s),
            "Tresuer_SS": str(ss), "Tresuer_CS": str(cs), "Tresuer_RS": str(rs), "Tresuer_RJ": str(rj),
            "Tresuer_Code_B": "01_02_03", "Tresuer_Code_A": "05_11_20", "Tresuer_Code_S": "21_22_34",
            "Tresuer_Code_SS": "35_55", "Tresuer_Code_CS": "70", "Tresuer_Code_RS": "98_99",
            "Tresuer_Code_RJ": "100_102"}


def boxes():
    rows = [
        chest("Box_0_4", "200-600", "1-3", 20, "5-20", 30, 30, 5, 1),
        chest("Box_1_4", "300-900", "1-5", 20, "10-30", 40, 40, 8, 1),
        chest("Box_2_4", "800-2000", "3-8", 30, "20-60", 50, 45, 15, 3),
        chest("Box_3_4", "2000-5000", "5-15", 40, "50-120", 60, 40, 25, 8),
        chest("Box_4_4", "5000-12000", "10-25", 60, "100-250", 70, 30, 35, 15, 2),
        chest("Box_7_5", "12000-30000", "20-50", 80, "200-500", 80, 20, 35, 25, 8),
        chest("Box_8_5", "20000-50000", "1-3", 60, "300-800", 90, 10, 30, 30, 10, 0, 10),
        chest("Box_0_7", "10000-20000", "1-2", 50, "100-300", 60, 20, 30, 20, 5),
        chest("Box_10_5", "30000-80000", "30-80", 100, "500-1000", 100, 0, 30, 40, 20, 0, 10),
    ]
    # chests named by the map they fell on: special grades of every map number in use
    for m in list(range(1, 13)) + [20] + list(range(30, 35)):
        for suffix in range(1, 8):
            key = f"Box_{m}_{suffix}"
            if any(r["Key"] == key for r in rows):
                continue
            scale = 1 + m // 4 + suffix
            rows.append(chest(key, f"{1000 * scale}-{3000 * scale}", f"{2 * scale}-{5 * scale}", 40,
                              f"{30 * scale}-{90 * scale}", 60, 30, 30, 15, 5))
    # chests already authored by hand keep their rows
    kept = json.loads((DIR / "Box.json").read_text())
    known = {row["Key"] for row in kept}
    rows = kept + [row for row in rows if row["Key"] not in known]
    # each grade's treasure list holds every item of that class, so every item type drops somewhere
    by_class = {}
    for item in json.loads((DIR / "Item.json").read_text()):
        by_class.setdefault(item["Class"], []).append(item["Key"].removeprefix("Item_Type_"))
    lists = {"Tresuer_Code_B": by_class["C"] + by_class["B"], "Tresuer_Code_A": by_class["A"],
             "Tresuer_Code_S": by_class["S"], "Tresuer_Code_SS": by_class["SS"]}
    for row in rows:
        for column, codes in lists.items():
            row[column] = "_".join(sorted(codes, key=int))
    write("Box", rows)


def attendance():
    kinds = ["Gold", "Honor", "Gem", "Item", "Gold", "RainBow", "Gem"]
    rows = []
    for cycle in range(6):
        for day in range(28):
            kind = "Hero" if day == 27 else kinds[day % 7]
            count = {"Gold": 2000 * (cycle + 1) * (1 + day // 7), "Honor": 200 * (cycle + 1), "Gem": 20 + 5 * cycle,
                     "Item": 1 + day // 14, "RainBow": 1 + cycle // 2, "Hero": 1}[kind]
            rows.append({"Key": f"{cycle}_{day}", "Type": kind, "Count": str(count),
                         "Grade": ["B", "A", "S"][min(2, day // 10)] if kind == "Item" else "NULL"})
    write("AttendTable", rows)


def dispatch():
    rows = []
    for gi, grade in enumerate(["C", "B", "A", "S", "SS"]):
        for hours in (1, 3, 5, 8, 12):
            f = (gi + 1) * hours
            rows.append({"Key": f"{grade}_{hours}", "Gold": str(1000 * f), "Gem": f"{1 + gi}-{3 + 2 * gi}",
                         "Honor": f"{10 * f}-{20 * f}", "RainBow": "1-1" if gi < 3 else "1-2",
                         "GemPer": str(min(100, 10 + 5 * hours)), "HonorPer": str(min(100, 30 + 5 * hours)),
                         "RainBowPer": str(min(50, gi * 5 + hours))})
    write("Dispatch", rows)


def rank_rewards():
    brackets = [("1-1_", 3000, 5), ("2-10_", 2000, 4), ("1-5_", 1500, 3), ("6-10_", 1000, 3),
                ("11-20_", 700, 2), ("21-50_", 400, 2), ("51-80_", 200, 1), ("81-100_", 100, 1)]
    rows = [{"Key": key + kind, "Rewordgem": str(gem), "Rewordbox": str(box)}
            for key, gem, box in brackets for kind in ("M", "C")]
    write("RankReward", rows)


def lucky_box():
    write("LuckyBox", [{"Key": f"luckybox_{n}", "Name": f"Text_1_{2400 + n}", "MaxHp": str(5000 * 3 ** (n - 1)),
                        "Gold": str(10000 * n * n), "Honor": str(300 * n), "Gem": str(20 * n),
                        "RainBow": str(n // 2)} for n in range(1, 6)])


def christmas_tower():
    write("Christmastower", [{"Key": str(floor), "Hp": str(int(round(2000 * 1.18 ** (floor - 1), -1)))}
                             for floor in range(1, 36)])


def crack_shop():
    goods = [("Memory_Hero_01", 1, "Rainbow", 3, 20), ("Memory_Hero_02", 1, "Rainbow", 5, 15),
             ("Memory_Unknown", 3, "Memory_Chip", 10, 20), ("Memory_Chip", 5, "Rainbow", 2, 25),
             ("Memory_Hero_05", 1, "Memory_Unknown", 6, 10), ("Memory_Hero_12", 1, "Memory_Unknown", 10, 10)]
    write("Crack_Shop", [{"Key": f"Crack_Shop_1_{i}", "Item_Per": str(per), "Buy_Item": item,
                          "Buy_Item_Count": str(count), "Cost_Item": cost, "Cost_Item_Count": str(price)}
                         for i, (item, count, cost, price, per) in enumerate(goods, 1)])
    expend = [{"Key": "Memory_Unknown", "Name": "Text_1_2450", "Desc": "Text_1_2451", "Icon_Image": "Icon_Memory_Unknown"},
              {"Key": "Memory_Chip", "Name": "Text_1_2452", "Desc": "Text_1_2453", "Icon_Image": "Icon_Memory_Chip"},
              {"Key": "Rainbow", "Name": "Text_1_2454", "Desc": "Text_1_2455", "Icon_Image": "Ui_Icon_Rainbow"}]
    for hero in ("01", "02", "05", "12"):
        expend.append({"Key": f"Memory_Hero_{hero}", "Name": "Text_1_2456", "Desc": "Text_1_2457",
                       "Icon_Image": f"Icon_Memory_Hero_{hero}"})
    write("Expend_Item", expend)
    write("Crack_Special", [{"Key": f"Crack_Special_{n}", "Type": t, "Value": str(v), "Per": str(p)}
                            for n, (t, v, p) in enumerate([("Gold", 5000, 40), ("Rainbow", 1, 20),
                                                           ("Memory_Chip", 3, 30), ("Memory_Unknown", 1, 10)], 1)])


def week_quests():
    # one row per report number the game sends ("1" to "12")
    goals = [10, 20, 5, 10, 3, 30, 5, 5, 20, 50, 10, 7]
    write("WeekQuestTable", [{"Key": str(n), "Name": f"Text_1_{2700 + n}", "Count": str(goals[n - 1]),
                              "RewardType": "Gem" if n % 2 else "Honor", "RewardCount": str(20 + 5 * n)}
                             for n in range(1, 13)])


def emblems():
    write("Emblem", [{"Key": f"Emblem_{n:02d}", "Name": f"Text_1_{2600 + n}", "Type": t, "Value": str(v),
                      "Price": str(100 * n), "PriceType": "Honor"}
                     for n, (t, v) in enumerate([("Att", 5), ("MaxHp", 5), ("AttSpeed", 3), ("Cri", 2),
                                                 ("Gold", 10), ("Att", 10), ("MaxHp", 10), ("Cri", 5)], 1)])


def big_bosses():
    write("BigBoss", [{"Key": f"BigBoss_{n:02d}", "Monster": f"Boss0{1 + (n - 1) % 3}", "MaxHp": str(50000 * n * n),
                       "Att": str(60 * n), "Rw_Gold": str(50000 * n), "Rw_Gem": str(30 * n)} for n in range(1, 7)])
    write("Boss_Level", [{"Key": str(lv), "HpRate": str(round(1 + 0.25 * (lv - 1), 2)),
                          "AttRate": str(round(1 + 0.15 * (lv - 1), 2))} for lv in range(1, 31)])


def ending_lines():
    speakers = [("chara_Captain", "Story_Name_Captain")]
    rows = []
    for n in range(1, 6):
        rows.append({"Key": "Ending_1", "ActName": "Story_Act_Ending", "MapObject": "Havenmap",
                     "RightSprite": speakers[0][0], "Name": speakers[0][1],
                     "TalkType": "Right" if n % 2 else "Left", "MentKey": f"Ending_Ment_1_{n}"})
    write("ending_ment_table", rows)


if __name__ == "__main__":
    # names on the command line rebuild those tables alone: some tables were tuned by hand after
    # they were first written here
    import sys
    builders = (boxes, attendance, dispatch, rank_rewards, lucky_box, christmas_tower, crack_shop, week_quests,
                emblems, big_bosses, ending_lines)
    for build in builders:
        if len(sys.argv) == 1 or build.__name__ in sys.argv[1:]:
            build()
