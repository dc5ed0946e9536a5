#!/usr/bin/env python3
"""Gives every skill of data/TableData/Skill.json its description key ("SkillDec") and adds the
English text of each to UiLabelString.json (new rows at the end, one a line; rows already there
keep their line). [P] in a text is the skill's SkillPer, [T] its SkillTime. Run from the
repository root."""
import json
import pathlib

DIR = pathlib.Path("data/TableData")

HEAL = "Heals the weakest hero for [P]% of this hero's attack."
STRIKE = "A heavy blow for [P]% of attack that shakes the ground."
AURA = "Swings a blade of light that flies ahead for [P]% of attack."
ARROW = "Looses a volley of arrows for [P]% of attack."
MAGIC = "Calls down magic on the enemies for [P]% of attack."
TEXTS = {
    "1": HEAL, "2": HEAL, "3": HEAL, "4": "Heals the weakest hero with a spirit for [P]% of attack.",
    "57": "Heals the weakest hero with a spirit for [P]% of attack.",
    "37": "Heals the whole team for [P]% of this hero's attack.",
    "5": STRIKE, "6": STRIKE, "7": STRIKE,
    "8": AURA, "9": "Swings a dark blade for [P]% of attack; its chance grows with the hero.",
    "10": "Swings blade after blade for [P]% of attack each.", "11": "Swings a holy blade for [P]% of attack.",
    "12": "Spins through the enemies for [P]% of attack for [T] s.",
    "13": "Spins and stuns the enemies around for [P]% of attack for [T] s.",
    "14": "Shoots [P] arrows in a row.", "15": "Shoots [P] arrows in a row.",
    "16": ARROW, "17": ARROW, "49": ARROW, "18": "Rains arrows on the field ahead for [P]% of attack.",
    "19": "Rains arrows on the field ahead for [P]% of attack.", "66": "Throws a bursting bomb for [P]% of attack.",
    "20": "Strikes with thunder for [P]% of attack.", "65": MAGIC, "81": MAGIC,
    "21": "Sends a fireball across the field for [P]% of attack.",
    "22": "Sends blue fire across the field for [P]% of attack.",
    "23": "Sends a storm of fire across the field for [P]% of attack.",
    "24": "Drops a meteor on the enemies for [P]% of attack.", "52": "Spears the ground ahead for [P]% of attack.",
    "32": "Blows up the whole field for [P]% of attack.", "27": "Drains [P]% of the damage dealt as life.",
    "28": "Steals [P]% of the damage dealt as life.", "42": "A blood pact: [P]% of attack for [T] s.",
    "33": "Raises a shield that takes [P]% of the damage for [T] s.",
    "55": "Stores the damage taken for [T] s, then hits back with it.",
    "62": "Raises a shield of [P]% of its health for [T] s.",
    "40": "Draws every enemy's attacks for [T] s and takes [P]% less damage.",
    "46": "Speeds the whole team up for [T] s.",
    "98": "Stores the damage taken for [T] s, then bursts it on the enemies.",
    "25": "Every hero on the field attacks [P]% harder.", "29": "Strikes a weak spot: [P]% more damage.",
    "30": "Takes [P]% less damage.", "31": "Deals [P]% more damage.",
    "34": "Every hero on the field takes [P]% less damage.", "35": "Raises the team's attack speed by [P]%.",
    "36": "Fights [P]% harder beside the chief of the assassins.", "38": "Fights [P]% harder beside the devil lord.",
    "39": "Fights [P]% harder beside the holy archer.", "41": "Lowers the enemies' resistance by [P]%.",
    "43": "Raises every hero's critical chance by [P]%.", "44": "Raises the team's attack speed by [P]%.",
    "45": "Fights [P]% harder beside the blade dancer.", "47": "Takes [P]% less damage.",
    "48": "Deals [P]% more damage to bosses.", "50": "Critical hits of every hero deal [P] times more.",
    "51": "Attacks harder the more gold the commander holds.", "53": "Raises the team's attack speed by [P]%.",
    "54": "Raises the gold of every kill by [P]%.", "56": "Heals the team [P] more every second.",
    "58": "Has [P]% more health.", "59": "Heals the team every second.", "60": "Deals [P]% more damage.",
    "61": "Attacks [P]% harder at full health.", "63": "Heals the team by [P]% every second.",
    "64": "Cannot be silenced.", "67": "Takes [P]% less damage.", "68": "Every hero's skills come [P] s sooner.",
    "86": "Raises its critical chance by [P]%.", "87": "Raises its critical damage by [P]%.",
    "89": "Raises every hero's critical chance by [P]%.", "91": "Chests drop [P]% more often.",
    "100": "Deals [P]% more damage.", "101": "Raises the gold of every kill by [P]%.",
    "79": "Weakens the enemy it hits: [P]% less attack for [T] s.",
    "80": "Slows the enemy it hits by [P]% for [T] s.",
    "90": "Raises the team's critical damage by [P]% for [T] s.",
    "92": "Raises the team's critical chance by [P]% for [T] s.",
    "82": "Strikes again and again for [P]% of attack.", "84": "Fires a volley of shots for [P]% of attack.",
    "85": "Each skill cast in a row after the first hits [P]% harder, up to four.",
    "96": "Empties the whole magazine for [P]% of attack, then reloads.",
}


def build():
    path = DIR / "Skill.json"
    skills = json.loads(path.read_text())
    added = []
    for row in skills:
        number = row["Key"].removeprefix("Skill_")
        text = TEXTS[number]
        row["SkillDec"] = f"Skill_Dec_{number}"
        added.append((row["SkillDec"], text.replace("[P]", row["SkillPer"]).replace("[T]", row["SkillTime"])))
    path.write_text(json.dumps(skills, indent=2, ensure_ascii=False) + "\n")

    labels = DIR / "UiLabelString.json"
    lines = labels.read_text().rstrip().removesuffix("]").rstrip().split("\n")
    known = {json.loads(line.rstrip(","))["Key"] for line in lines[1:]}
    for key, text in added:
        if key not in known:
            lines.append(json.dumps({"Key": key, "Value_en": text}, ensure_ascii=False, separators=(",", ":")))
    body = [line.rstrip(",") for line in lines[1:]]
    labels.write_text("[\n" + ",\n".join(body) + "\n]\n")


if __name__ == "__main__":
    build()
