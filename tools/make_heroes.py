#!/usr/bin/env python3
"""Adds to data/TableData/TableSoldier.json the heroes the game gives by name (the pay ladder, the
black market, the passes, packages and gifts, and the second new-player board), keeping every other row as it is. They are "E"
heroes: never rolled by a recruit of grade SS, a mail of a random hero or the attendance board.
Run from the repository root."""
import json
import pathlib

PATH = pathlib.Path("data/TableData/TableSoldier.json")

# Attack type -> (Range, Normal_Attack_Type, main skill)
STYLE = {
    "Short": ("0.3", "AD", "Skill_98"),
    "Spear": ("0.4", "AD", "Skill_33"),
    "Sturn": ("0.3", "AP", "Skill_13"),
    "Gold": ("0.3", "AD", "NULL"),
    "Long": ("1.3", "AP", "Skill_24"),
    "Magic": ("1.1", "AP", "Skill_22"),
}

# key, grade, class, attack type, att, hp, die time, passive
NAMED = [
    ("Hero_47", "A", "Class_1", "Gold", 30, 230, 30, "Skill_59"),
    ("Hero_54", "S", "Class_4", "Short", 44, 260, 45, "Skill_55"),
    ("Hero_58", "S", "Class_3", "Magic", 42, 200, 45, "Skill_55"),
    ("Hero_60", "SS", "Class_6", "Long", 60, 240, 60, "NULL"),
    ("Hero_63", "SS", "Class_2", "Sturn", 58, 250, 60, "NULL"),
    ("Hero_64", "SS", "Class_5", "Spear", 62, 230, 60, "NULL"),
    ("Hero_66", "SS", "Class_1", "Gold", 55, 300, 60, "NULL"),
    ("Hero_67", "SS", "Class_6", "Long", 61, 230, 60, "NULL"),
    ("Hero_68", "SS", "Class_3", "Magic", 58, 235, 60, "NULL"),
    ("Hero_69", "SS", "Class_4", "Magic", 60, 250, 60, "NULL"),
    ("Hero_70", "SS", "Class_5", "Spear", 63, 225, 60, "NULL"),
    ("Hero_71", "SS", "Class_3", "Magic", 60, 230, 60, "NULL"),
    ("Hero_72", "SS", "Class_3", "Magic", 59, 240, 60, "NULL"),
    ("Hero_76", "SS", "Class_6", "Magic", 58, 245, 60, "NULL"),
    ("Hero_77", "SS", "Class_3", "Magic", 54, 260, 60, "NULL"),
    ("Hero_78", "SS", "Class_4", "Short", 66, 250, 60, "NULL"),
    ("Hero_79", "SS", "Class_1", "Long", 56, 230, 60, "NULL"),
    ("Hero_80", "SS", "Class_5", "Long", 62, 235, 60, "NULL"),
    ("Hero_81", "SS", "Class_2", "Short", 52, 340, 60, "NULL"),
    ("Hero_84", "SS", "Class_6", "Magic", 60, 235, 60, "NULL"),
    # The rest of the second new-player board's draw, 59 to 84.
    ("Hero_61", "SS", "Class_1", "Short", 59, 280, 60, "NULL"),
    ("Hero_62", "SS", "Class_2", "Sturn", 57, 260, 60, "NULL"),
    ("Hero_65", "SS", "Class_5", "Spear", 61, 235, 60, "NULL"),
    ("Hero_73", "SS", "Class_4", "Short", 64, 255, 60, "NULL"),
    ("Hero_74", "SS", "Class_6", "Long", 60, 235, 60, "NULL"),
    ("Hero_75", "SS", "Class_3", "Magic", 59, 240, 60, "NULL"),
    ("Hero_82", "SS", "Class_2", "Sturn", 56, 290, 60, "NULL"),
    ("Hero_83", "SS", "Class_5", "Long", 61, 230, 60, "NULL"),
]

BY_GRADE = {
    # grade: GradeMax, MaxLevel, UpgradePrice, LevelUpType, BuyPrice, BuyPriceType, GradePrice, SellPrice,
    #        Money, AttackCount, skill 2, skill 3, sub skill 2, sub skill 3
    "A": ("9", "50", "400", "Gold", "900", "ZEM", "400", "200", "40", "12", "Skill_29", "Skill_41", "Skill_86", "NULL"),
    "S": ("12", "70", "800", "Gold", "100", "ZEM", "800", "400", "80", "12", "Skill_80", "Skill_90", "Skill_87", "NULL"),
    "SS": ("12", "80", "1500", "Honor", "300", "ZEM", "150", "800", "160", "12", "Skill_92", "Skill_100", "Skill_87",
           "Skill_28"),
}


def row(key, grade, kind, attack, att, hp, die, passive):
    number = key[len("Hero_"):]
    (grade_max, max_level, upgrade, level_type, buy, buy_type, grade_price, sell, money, count, skill2, skill3,
     sub2, sub3) = BY_GRADE[grade]
    reach, normal, skill = STYLE[attack]
    return {
        "Key": key, "UpgradePrice": upgrade, "LevelUpType": level_type, "Class": grade, "Type": kind,
        "GradeMax": grade_max, "BuyPriceType": buy_type, "MaxLevel": max_level, "DieTime": str(die),
        "Icon": f"Icon_Hero_{number}", "SlotIcon": f"Slot_Icon_Hero_{number}", "User_Icon": f"User_Icon_Hero_{number}",
        "AttackCount": count, "Att": str(att), "MaxHp": str(hp), "Limited": "E", "Name": f"Hero_Name_{number}",
        "Dec": f"Hero_Dec_{number}", "BuyPrice": buy, "GradePrice": grade_price, "SellPrice": sell, "Money": money,
        "AttSpeed": "1.2", "MoveSpeed": "0.5", "Cri": "5", "Normal_Attack_Type": normal, "SkillType": skill,
        "SkillType2": skill2, "SkillType3": skill3, "Sub_Skill_1": passive, "Sub_Skill_2": sub2, "Sub_Skill_3": sub3,
        "Skill_2_Level": "NULL", "Skill_3_Level": "NULL", "SkillPer": "10", "SkillPerAdd": "1.5", "Range": reach,
        "Sub_Skill_1_Per": "0", "Sub_Skill_1_Per_Add": "0", "AttackType": attack, "ImageIndex": number,
    }


def main():
    rows = json.loads(PATH.read_text())
    for r in rows:
        # Every hero shows a face in mail and rankings.
        r.setdefault("User_Icon", "User_Icon_" + r["Key"])
    known = {r["Key"]: i for i, r in enumerate(rows)}
    for spec in NAMED:
        new = row(*spec)
        if new["Key"] in known:
            rows[known[new["Key"]]] = new
        else:
            # After the last hero of a lower number, so the numbered heroes stay in order.
            at = max((i for i, r in enumerate(rows) if r["Key"] < new["Key"]), default=len(rows) - 1) + 1
            rows.insert(at, new)
        known = {r["Key"]: i for i, r in enumerate(rows)}
    PATH.write_text(json.dumps(rows, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
