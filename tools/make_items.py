#!/usr/bin/env python3
"""Adds to data/TableData/Item.json the items the gifts and packs draw by number (the second
new-player board, the three-hero SS pack and its coupon), with their names and descriptions in
UiLabelString.json, keeping every row already there. The new rows carry no "Event_Type", so no
random item draw of a grade picks them: they only come from the draws that name them.
Run from the repository root."""
import json
import pathlib

DIR = pathlib.Path("data/TableData")


def second_board(a):
    v = a if a == 3 else (3 * a if a < 30 else a + 52)
    if v == 87:
        return 86
    return 24 if 25 <= v <= 27 else v


def drawn():
    numbers = {second_board(a) for a in range(3, 39)}
    numbers |= set(range(91, 103))
    numbers |= {24 if 25 <= a <= 27 else a for a in range(3, 39)}  # the SS3 pack
    numbers |= {23 if 25 <= a <= 27 else a for a in range(3, 39)}  # its coupon
    return sorted(numbers)


# What each type does in battle: the word of its name, its description, its value at level 1 and per level.
# Types whose value is no fraction (critical and skill chance, stun, range) get smaller steps.
EFFECTS = [
    (range(1, 4), "Blade", "Attack of every hero +[VALUE]%", "5", "1"),
    (range(4, 7), "Fang", "Critical damage of every hero +[VALUE]%", "10", "2"),
    (range(7, 10), "Eye", "Critical chance of every hero +[VALUE]%", "2", "0.3"),
    (range(10, 13), "Guard", "HP of every hero +[VALUE]%", "5", "1"),
    (range(13, 16), "Herb", "Healing of every hero +[VALUE]%", "5", "1"),
    (range(16, 19), "Tome", "Skill chance of every hero +[VALUE]%", "1", "0.2"),
    (range(19, 22), "Slayer", "Attack against bosses +[VALUE]%", "8", "1.5"),
    (range(22, 25), "Gauntlet", "Attack speed of every hero +[VALUE]%", "4", "0.8"),
    (range(28, 31), "Boots", "Move speed of every hero +[VALUE]%", "4", "0.8"),
    (range(31, 34), "Purse", "Attack while the gold bag is full +[VALUE]%", "6", "1"),
    (range(34, 37), "Shield", "Damage every hero takes -[VALUE]%", "3", "0.5"),
    (range(37, 40), "Horn", "Devil class bonus +[VALUE]%", "5", "1"),
    (range(46, 49), "Dagger", "Assassin class bonus +[VALUE]%", "5", "1"),
    (range(55, 58), "Crest", "Knight class bonus +[VALUE]%", "5", "1"),
    (range(64, 67), "Staff", "Wizard class bonus +[VALUE]%", "5", "1"),
    (range(70, 73), "Quiver", "Ranger class bonus +[VALUE]%", "5", "1"),
    (range(73, 76), "Pick", "Miner class bonus +[VALUE]%", "5", "1"),
    ([83], "Coin", "Gold from every enemy +[VALUE]%", "5", "1"),
    ([84], "Chain", "Stun chance of Assassins +[VALUE]%", "2", "0.3"),
    ([85], "Banner", "Attack of S heroes +[VALUE]%", "8", "1.5"),
    ([86], "Scope", "Range of Rangers +[VALUE]", "0.1", "0.01"),
    ([90], "Sandals", "Heroes move faster while the gold bag is full", "1", "0"),
    ([94], "Ember", "Hell boom damage +[VALUE]%", "10", "2"),
    ([95], "Comet", "Meteor damage +[VALUE]%", "10", "2"),
    ([96], "Shade", "Dark sword aura damage +[VALUE]%", "10", "2"),
    ([101], "Fang", "Critical damage of every hero +[VALUE]%", "15", "3"),
]

# A keepsake: worth badges, with no power in battle.
KEEPSAKE = ("Relic", "A keepsake of the old wars, prized by collectors", "0", "0")

BY_GRADE = {
    # grade: MaxLevel, SellPrice, Price, UpgradePrice, PriceAdd
    "S": ("10", "500", "500", "800", "400"),
    "SS": ("10", "800", "800", "1500", "700"),
}


def effect(number):
    for numbers, word, dec, value, add in EFFECTS:
        if number in numbers:
            return word, dec, value, add
    return KEEPSAKE


def item_row(number):
    key = f"{number:02d}"
    grade = "SS" if number >= 91 else "S"
    max_level, sell, price, upgrade, price_add = BY_GRADE[grade]
    _, _, value, add = effect(number)
    return {
        "Key": f"Item_Type_{key}", "Class": grade, "MaxLevel": max_level, "SellPrice": sell,
        "Icon": f"Icon_Item_Type_{key}", "Value": value, "ValueAdd": add, "Price": price,
        "Name": f"Item_Name_{key}", "Dec": f"Item_Dec_{key}", "UpgradePrice": upgrade, "PriceAdd": price_add,
        "GetMapName": "Item_From_Event",
    }


def item_table():
    path = DIR / "Item.json"
    rows = json.loads(path.read_text())
    # A second row of a key replaces the first when read, so the first is never seen.
    last = {r["Key"]: i for i, r in enumerate(rows)}
    rows = [r for i, r in enumerate(rows) if last[r["Key"]] == i]
    known = {r["Key"] for r in rows}
    added = [n for n in drawn() if f"Item_Type_{n:02d}" not in known]
    rows += [item_row(n) for n in added]
    path.write_text(json.dumps(rows, indent=2, ensure_ascii=False) + "\n")
    return added


def label_table(added):
    path = DIR / "UiLabelString.json"
    lines = [line.rstrip(",") for line in path.read_text().splitlines()[1:-1] if line.strip()]
    known = {json.loads(line)["Key"] for line in lines}
    for number in added:
        word, dec, _, _ = effect(number)
        for key, text in ((f"Item_Name_{number:02d}", f"{word} No.{number}"), (f"Item_Dec_{number:02d}", dec)):
            if key not in known:
                lines.append(json.dumps({"Key": key, "Value_en": text}, ensure_ascii=False, separators=(",", ":")))
    path.write_text("[\n" + ",\n".join(lines) + "\n]\n")


if __name__ == "__main__":
    label_table(item_table())
