#!/usr/bin/env python3
"""Writes data/TableData/StageLevel.json: every field of every grade as one chain of stages.

Rows a hand-tuned first stage already has (1-1, 1-2, 2-1) keep their numbers; only their
links follow the chain. Every row keeps the boss level it has: the balance check tunes those
(tools/balance). Run from the repository root after changing a curve below.
"""
import json
import pathlib

PATH = pathlib.Path("data/TableData/StageLevel.json")

# field number -> (name text, monsters, mid boss, act boss, ore)
FIELDS = {
    1: ("Text_1_136", ["Monster01_Monster02", "Monster02_Monster03"], "MBoss01", "Boss01", "Ore01"),
    2: ("Text_1_137", ["Monster03_Monster04_Monster07", "Monster02_Monster04"], "MBoss02", "Boss02", "Ore01"),
    3: ("Text_1_138", ["Monster04_Monster05_Monster07", "Monster03_Monster07"], "MBoss02", "Boss02", "Ore01"),
    4: ("Text_1_139", ["Monster04_Monster06", "Monster05_Monster06"], "MBoss02", "Boss03", "Ore02"),
    5: ("Text_1_140", ["Monster05_Monster06_Monster07", "Monster03_Monster06"], "MBoss03", "Boss03", "Ore02"),
    6: ("Text_1_141", ["Monster06_Monster07", "Monster05_Monster06_Monster07"], "MBoss03", "Boss03", "Ore02"),
    7: ("Text_1_381", ["Monster06_Monster05_Monster07", "Monster04_Monster06"], "MBoss03", "Boss03", "Ore02"),
    8: ("Text_1_382", ["Monster04_Monster05", "Monster06_Monster07"], "MBoss03", "Boss03", "Ore02"),
}
# grade -> (key infix, stages per field, level multiplier over the normal curve, extra resistance)
GRADES = [("Normal", "", 5, 1.0, 0), ("Hard", "H_", 3, 2.0, 10), ("Expert", "E_", 3, 3.5, 20),
          ("Master", "M_", 3, 6.0, 30)]
# the last stage of a field gives a hero to the team that clears it
FIELD_HEROES = {1: "Hero_10", 3: "Hero_05", 4: "Hero_21", 5: "Hero_12", 6: "Hero_30"}


def key(infix, field, stage):
    return f"Map_{infix}{field:02d}_{stage:02d}"


def level(step):
    return round(1.0 + 0.3 * step + 0.01 * step * step, 1)


def box_odds(step, grade_index):
    t = min(1.0, (step + 10 * grade_index) / 60)
    s = round(1 + 9 * t)
    ss = round(4 * t)
    w = round(2 * t)
    a = round(5 + 15 * t)
    b = 25 + round(5 * t)
    return {"Box_C": str(100 - b - a - s - ss - w), "Box_B": str(b), "Box_A": str(a), "Box_S": str(s),
            "Box_SS": str(ss), "Box_W": str(w)}


# How much harder a grade's bosses are than the grade before it at the same stage, and how much a
# grade's bosses climb, stage by stage, over the hardest boss of the grade before.
GRADE_STEP = 1.5
GRADE_CLIMB = 0.02


def harder_grades(rows, tuned):
    """A first guess for the bosses of the grades after Normal, which the balance check then tunes
    against the growth its player has earned: a grade starts at the hardest boss of the grade
    before and climbs from there, each stage at least a step above the grade before at the same
    place and never easier than the stage before it. Rows in `tuned` keep their levels."""
    levels = {}
    for row in rows:
        field, stage = (int(n) for n in row["SubName"].split("-"))
        levels.setdefault(row["MapGrade"], {})[(field, stage)] = row
    for before, (grade, _, count, _, _) in zip(GRADES, GRADES[1:]):
        below = levels[before[0]]
        top = max(float(row["BossLevel"]) for row in below.values())
        last = 0.0
        for i, ((field, stage), row) in enumerate(levels[grade].items()):
            # the place in the grade before that this stage stands for: first with first, last with last
            place = 1 + (stage - 1) * (before[2] - 1) // (count - 1)
            want = max(float(below[(field, place)]["BossLevel"]) * GRADE_STEP + 1, top * (1 + GRADE_CLIMB * (i + 1)))
            if row["Key"] not in tuned:
                row["BossLevel"] = str(round(max(want, last + 0.5), 1))
            last = float(row["BossLevel"])


# The devil dome (map 7) and heaven (map 8): two stages each, "1" and "26", outside the chain.
# Their entries start them; the grade "Special" keeps them out of the chain, the stage selection
# and the field moves.
SPECIAL_MAPS = {7: ("Text_1_362", "Monster06_Monster05_Monster07", 30), 8: ("Text_1_373", "Monster06_Monster07", 35)}
SPECIAL_STAGES = {"1": 1.0, "26": 2.0}


def special_rows():
    rows = []
    for f, (name, mobs, step) in SPECIAL_MAPS.items():
        _, _, mboss, boss, ore = FIELDS[f]
        for stage, mult in SPECIAL_STAGES.items():
            lv = round(level(step) * mult, 1)
            second = stage != "1"
            row = {
                "Key": f"Map_S_{f:02d}_{int(stage):02d}", "MapName": name, "SubName": f"{f}-{stage}",
                "NaturalResi": str(20 + (10 if second else 0)), "MagicResi": str(15 + (10 if second else 0)),
                "MonsterComing": mobs, "BossComing": mboss, "ActBoss": boss,
                "MonsterLevel": str(lv), "BossLevel": str(round(lv * 1.3, 1)), "MaxCount": "9",
                "MapType": f"Bg_{f:02d}_01", "NextStage": "NONE", "MonsterGold": str(round(10 * lv)),
                "StoneMob": ore, "MapGrade": "Special", "PrevStage": "NONE",
                "Rw_Gold": str(int(round(800 * lv, -1))), "Rw_Gem": "100" if second else "50",
                "Rw_Honor": str(round(40 * lv)), "Rw_Ticket": "3" if second else "2", "Box_Per": "20",
                "Rw_Rain": "2" if second else "1", "Rw_Hero": "NULL", "Rw_Item": "NULL",
            }
            row.update(box_odds(step + (20 if second else 0), 1))
            rows.append(row)
    return rows


def build():
    old = {row["Key"]: row for row in json.loads(PATH.read_text())}
    chain = [(gi, g, f, s) for gi, g in enumerate(GRADES) for f in FIELDS for s in range(1, g[2] + 1)]
    rows = []
    tuned = set()
    for i, (gi, (grade, infix, count, mult, resi), f, s) in enumerate(chain):
        name, mobs, mboss, boss, ore = FIELDS[f]
        step = (f - 1) * 5 + (s - 1) * 5 // count
        lv = round(level(step) * mult, 1)
        prev = "NONE" if i == 0 else key(chain[i - 1][1][1], chain[i - 1][2], chain[i - 1][3])
        nxt = "NONE" if i + 1 == len(chain) else key(chain[i + 1][1][1], chain[i + 1][2], chain[i + 1][3])
        last = s == count
        row = {
            "Key": key(infix, f, s), "MapName": name, "SubName": f"{f}-{s}",
            "NaturalResi": str(min(70, resi + 3 * (f - 1) + s - 1)),
            "MagicResi": str(min(70, resi + 2 * (f - 1) + (s - 1) // 2)),
            "MonsterComing": mobs[(s - 1) % len(mobs)], "BossComing": mboss, "ActBoss": boss,
            "MonsterLevel": str(lv), "BossLevel": str(round(lv * (1.2 if last else 1.0), 1)),
            "MaxCount": str(min(9, 5 + f // 2 + (1 if last else 0))), "MapType": f"Bg_{f:02d}_01",
            "NextStage": nxt, "MonsterGold": str(round(10 * lv)), "StoneMob": ore, "MapGrade": grade,
            "PrevStage": prev, "Rw_Gold": str(int(round(500 * lv, -1))), "Rw_Gem": "30" if last else "10",
            "Rw_Honor": str(round(20 * lv)), "Rw_Ticket": "2" if last else "1",
            "Box_Per": str(min(20, 8 + f + gi * 2)), "Rw_Rain": "1" if last else "NULL",
            "Rw_Hero": FIELD_HEROES.get(f, "NULL") if last and gi == 0 else "NULL", "Rw_Item": "NULL",
        }
        row.update(box_odds(step, gi))
        kept = old.get(row["Key"])
        if kept and "BossLevel" in kept:
            # tools/balance/balance_check --tune sets the boss levels against the battle itself
            row["BossLevel"] = kept["BossLevel"]
            tuned.add(row["Key"])
        if kept and row["Key"] in ("Map_01_01", "Map_01_02", "Map_02_01"):
            kept = dict(kept)
            kept.update(PrevStage=row["PrevStage"], NextStage=row["NextStage"])
            row = kept
        elif kept and row["Key"] == "Map_08_01":
            # heaven's first stage keeps its resistances and its fixed shooters
            for column in ("NaturalResi", "MagicResi", "MonsterComing"):
                row[column] = kept[column]
        rows.append(row)
    harder_grades(rows, tuned)
    rows.extend(special_rows())
    lines = ",\n".join("  " + json.dumps(row, ensure_ascii=False) for row in rows)
    PATH.write_text("[\n" + lines + "\n]\n")


if __name__ == "__main__":
    build()
