#!/usr/bin/env python3
"""Adds to data/TableData/UiLabelString.json the English texts of the keys the other tables and the
game name and the table lacks, and writes the chat's word list (ChatFilter.json). Rows already in
the table keep their line; a key written twice keeps its last text, the one the game reads.
Run from the repository root."""
import json
import pathlib

DIR = pathlib.Path("data/TableData")

HEROES = {
    "47": ("Lucky Miner", "A miner whose pick always strikes gold; the gift to every new commander."),
    "54": ("Iron Warden", "A knight in black iron who never steps back from the front."),
    "58": ("Frost Sage", "An old wizard who freezes the air around his foes."),
    "60": ("Moon Huntress", "A ranger who hunts by moonlight and never misses twice."),
    "63": ("Night Baron", "A devil lord; heroes of his court strike harder beside him."),
    "64": ("Shadow Lancer", "An assassin who strikes from the dark with a long spear."),
    "66": ("Gem King", "The king of the mines, who pays his heroes in gems."),
    "67": ("Saint Archer", "A holy archer; her blessed arrows light the whole field."),
    "68": ("Seraph of Light", "An angel whose spells shine on every hero around her."),
    "69": ("Sue the Whirlwind", "A blade dancer whose every swing cuts all the enemies near her."),
    "70": ("War Chief", "The chief of the assassins; his band fights best with him."),
    "71": ("Tide Mage", "A sorceress of the sea who drowns her foes in water magic."),
    "72": ("Dawn Angel", "An angel of the first light who guards the weary."),
    "76": ("Grace Angel", "An angel who brings a fallen hero's courage back."),
    "77": ("Spring Healer", "A healer whose care keeps the whole team standing."),
    "78": ("Storm Blade", "A swordsman as fast as lightning, who raises dust at every step."),
    "79": ("Golden Bow", "A rich ranger whose arrows are tipped with gold."),
    "80": ("Gunslinger", "A gunner with six shots in her gun, then a quick reload."),
    "81": ("Stone Guard", "A giant knight who takes the blows meant for others."),
    "84": ("Hellen of Roots", "A druid whose roots rise under the enemy she hits."),
    "61": ("Ember Knight", "A knight whose sword still glows from the forge that made it."),
    "62": ("Thunder Monk", "A monk whose staff stuns with the crack of a storm."),
    "65": ("Coral Lancer", "A lancer from the deep sea who fights with a spear of coral."),
    "73": ("Twin Fang", "A swordswoman with two short blades, each faster than the other."),
    "74": ("Wind Strider", "A ranger who shoots with the wind at her back."),
    "75": ("Star Oracle", "A seer who calls falling stars down on her foes."),
    "82": ("Iron Bell", "A giant monk whose blows ring out and stun the front line."),
    "83": ("Sky Gunner", "A gunner who fires from the rooftops, far behind the front."),
}

WEEK_QUESTS = ["Win battles", "Send heroes to village work", "Open chests", "Sell items", "Recruit heroes",
               "Defeat bosses", "Raise a hero's star", "Roll abilities", "Upgrade items", "Play the gold mine",
               "Climb the tower", "Log in on different days"]

EMBLEMS = ["Emblem of Might", "Emblem of Vigor", "Emblem of Haste", "Emblem of Precision", "Emblem of Fortune",
           "Greater Emblem of Might", "Greater Emblem of Vigor", "Greater Emblem of Precision"]

ENDING = ["We did it, commander. Heaven is free again.",
          "Every field from the grassland to the devil dome is at peace.",
          "The heroes will go home now, each to their own village.",
          "But cracks still open here and there. Evil never sleeps for long.",
          "Until the next battle, commander. It was an honour."]

OTHER = {
    "Story_Act_Ending": "Epilogue",
    "Text_1_232": "Watch an ad to refill today's village work?",
    "Text_1_261": "No more heroes can work in the village.",
    "Text_1_271": "Your chest is ready to open!",
    "Text_1_310": "Every event hero on sale",
    "Text_1_705": "Item bar full",
    "Text_1_1804": "On sale: {0}",
}

# One word a row; the chat's own list of words not to be shown.
CHAT_WORDS = ["fuck", "shit", "bitch", "bastard", "asshole", "dick", "cunt", "piss", "slut", "whore", "retard",
              "nigger", "faggot", "motherfucker", "wanker", "twat", "crap", "damn", "idiot", "stupid",
              "free gems", "gem hack", "cheat code", "sell account"]


def texts():
    texts = {}
    for number, (name, desc) in HEROES.items():
        texts[f"Hero_Name_{number}"] = name
        texts[f"Hero_Dec_{number}"] = desc
    for n, name in enumerate(WEEK_QUESTS, 1):
        texts[f"Text_1_{2700 + n}"] = name
    for n, name in enumerate(EMBLEMS, 1):
        texts[f"Text_1_{2600 + n}"] = name
    for n, line in enumerate(ENDING, 1):
        texts[f"Ending_Ment_1_{n}"] = line
    texts.update(OTHER)
    return texts


def label_table():
    path = DIR / "UiLabelString.json"
    lines = [line.rstrip(",") for line in path.read_text().splitlines()[1:-1] if line.strip()]
    last = {json.loads(line)["Key"]: i for i, line in enumerate(lines)}
    kept = [line for i, line in enumerate(lines) if last[json.loads(line)["Key"]] == i]
    known = set(last)
    for key, value in texts().items():
        if key not in known:
            kept.append(json.dumps({"Key": key, "Value_en": value}, ensure_ascii=False, separators=(",", ":")))
    path.write_text("[\n" + ",\n".join(kept) + "\n]\n")


def chat_filter():
    rows = [{"Key": f"Filter_{n:02d}", "Word": word} for n, word in enumerate(CHAT_WORDS, 1)]
    (DIR / "ChatFilter.json").write_text(
        "[\n" + ",\n".join("  " + json.dumps(row, ensure_ascii=False) for row in rows) + "\n]\n")


if __name__ == "__main__":
    label_table()
    chat_filter()
