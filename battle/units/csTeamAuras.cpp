/*
 * Spreads the effects of passives when a hero joins the field and adjusts the shared ones when a
 * hero leaves. SkillAllTypeSetting works in two directions: what the new hero holds goes to the
 * heroes present and to itself, and what others hold goes to the new hero. Per-hero bonuses are
 * changed through EditAuras, and stage-wide ones through pointers from csTeamAuraField, which may
 * be null. HeroOutSetting reads the heroes that remain to decide whether a share is lowered,
 * rebuilt or kept.
 */
#include "battle/units/csTeamAuras.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csItemBattleValue.h"
#include "core/base/csNumberText.h"
#include "engine/SceneObject.h"
#include "state/stores/csGameInfoController.h"

namespace {

/// "SkillPer" of the aura's row.
float P(const char* key) {
    // The value as the table writes it, in points; fields that hold fractions take Q instead. The
    // two differ by a factor of 100, so adding and taking back must use the same one.
    return csHeroBase::SkillValue(key);
}
/// The same as the fraction the bonus fields hold (5 acts as 0.05).
float Q(const char* key) {
    return csItemBattleValue::Fraction(P(key));
}

using AuraValue = float csHeroAuraBonus::*;

void Add(csHeroBase& hero, AuraValue value, float by) {
    hero.EditAuras([&](csHeroAuraBonus& a) { a.*value += by; });
}
void Set(csHeroBase& hero, AuraValue value, float to) {
    hero.EditAuras([&](csHeroAuraBonus& a) { a.*value = to; });
}
// Stops at 0, so taking back more than is there, or a rounding remainder, cannot turn a bonus into
// a penalty.
void Lower(csHeroBase& hero, AuraValue value, float by) {
    hero.EditAuras([&](csHeroAuraBonus& a) { a.*value = std::max(0.0f, a.*value - by); });
}
void RaiseTo(csHeroBase& hero, AuraValue value, float to) {
    hero.EditAuras([&](csHeroAuraBonus& a) { a.*value = std::max(a.*value, to); });
}
// The same floor for a plain stage value, which is not part of a hero's bonuses and so does not go
// through EditAuras.
void Lower(float& value, float by) {
    value = std::max(0.0f, value - by);
}

// Empty without a field or a list; entries whose object is gone or has no hero are left out, so
// the pointers in the result need no null test.
std::vector<csHeroBase*> FieldHeroes() {
    std::vector<csHeroBase*> heroes;
    auto* field = csHeroBattleField::Get();
    if (const auto* list = field ? field->HeroesOnField() : nullptr)
        for (const auto& ref : *list)
            if (auto* object = ref.get())
                if (auto* hero = object->getComponent<csHeroBase>()) heroes.push_back(hero);
    return heroes;
}

// Runs fn on the list and then on one extra hero. That hero must not be in the list as well, or an
// added bonus would land on it twice.
template <class Fn> void ForAll(const std::vector<csHeroBase*>& heroes, csHeroBase* also, Fn fn) {
    for (auto* hero : heroes)
        fn(*hero);
    if (also) fn(*also);
}

bool AnyHas(const std::vector<csHeroBase*>& heroes, const char* key) {
    return std::any_of(heroes.begin(), heroes.end(),
                       [key](csHeroBase* hero) { return hero->HasPassive(key); });
}

bool AnyIs(const std::vector<csHeroBase*>& heroes, const char* heroKey) {
    return std::any_of(heroes.begin(), heroes.end(),
                       [heroKey](csHeroBase* hero) { return hero->mHeroKey == heroKey; });
}

// Null when there is no aura field, and the getter's own result otherwise. Callers test it before
// they write, which is how stage-wide shares are skipped.
float* Value(float* (csTeamAuraField::*which)()) {
    auto* field = csTeamAuraField::Get();
    return field ? (field->*which)() : nullptr;
}

} // namespace

void csTeamAuras::SkillAllTypeSetting(csHeroBase& h) {
    std::vector<csHeroBase*> f = FieldHeroes();
    // The field may already list the new hero. It is taken out so that it is not its own partner
    // and gets an own aura once, through the extra argument of ForAll.
    std::erase(f, &h);

    // The pairs strengthen a partner already on the field.
    static const struct {
        const char* hero;
        const char* skill;
    } kPairs[] = {{"Hero_70", "Skill_36"}, {"Hero_63", "Skill_38"}, {"Hero_67", "Skill_39"}};
    // This half covers the partner hero arriving second: when "Hero_70" is placed, heroes with
    // "Skill_36" are raised. The loop over kPairs further down covers the skill's holder arriving
    // second.
    for (auto* x : f)
        for (const auto& pair : kPairs)
            if (h.mHeroKey == pair.hero && x->HasPassive(pair.skill))
                RaiseTo(*x, &csHeroAuraBonus::mDamageUpSkill, Q(pair.skill));

    const bool has69 = h.mHeroKey == "Hero_69" || AnyIs(f, "Hero_69");
    auto own = [&h](const char* key) { return h.HasPassive(key); };
    auto received = [&f](const char* key) { return AnyHas(f, key); };

    // With a share of 0.05, a lone holder has 0.05. A second holder placed next gives both of them
    // 0.05 and then receives 0.05 from the first below, so both stand at 0.10.
    if (own("Skill_25"))
        ForAll(f, &h, [q = Q("Skill_25")](csHeroBase& x) { Add(x, &csHeroAuraBonus::mFriendAttAdd, q); });
    // Asks whether some other hero has the key, not how many, so the new hero receives one share
    // here.
    if (received("Skill_25")) Add(h, &csHeroAuraBonus::mFriendAttAdd, Q("Skill_25"));
    if (own("Skill_34"))
        ForAll(f, &h, [q = Q("Skill_34")](csHeroBase& x) { Add(x, &csHeroAuraBonus::mAllDamageDown, q); });
    if (received("Skill_34")) Add(h, &csHeroAuraBonus::mAllDamageDown, Q("Skill_34"));
    // One stage-wide sum: only the holder adds to it, and a hero that merely joins has nothing to
    // receive.
    for (const char* key : {"Skill_35", "Skill_53", "Skill_44"})
        if (float* skillAdd = Value(&csTeamAuraField::SkillAdd); skillAdd && own(key)) *skillAdd += Q(key);
    if (own("Skill_43"))
        ForAll(f, &h, [p = P("Skill_43")](csHeroBase& x) { Add(x, &csHeroAuraBonus::mAllCriAddSkill, p); });
    if (received("Skill_43")) {
        // The receiving side reads the cell as a whole number, and text that does not parse adds
        // 0.
        const auto text =
            csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", "Skill_43", "SkillPer");
        Add(h, &csHeroAuraBonus::mAllCriAddSkill, static_cast<float>(csNumberText::ParseInt32Or(text, 0)));
    }
    if (own("Skill_50"))
        ForAll(f, &h,
               [p = P("Skill_50")](csHeroBase& x) { Add(x, &csHeroAuraBonus::mSkill_50_CriAtkAdd, p); });
    if (received("Skill_50")) Add(h, &csHeroAuraBonus::mSkill_50_CriAtkAdd, P("Skill_50"));
    if (own("Skill_58")) Add(h, &csHeroAuraBonus::mSkillHpAdd, Q("Skill_58"));
    if (own("Skill_41")) {
        const float q = Q("Skill_41");
        ForAll(f, &h, [q](csHeroBase& x) { Add(x, &csHeroAuraBonus::mEnemyResistDown, q); });
        // The stage value is raised only when a holder is placed. A hero that receives the aura
        // changes just its own bonus, as the holder's share is already in the stage value.
        if (float* resist = Value(&csTeamAuraField::ResistDown)) *resist += q;
    }
    if (received("Skill_41")) Add(h, &csHeroAuraBonus::mEnemyResistDown, Q("Skill_41"));
    for (const char* key : {"Skill_54", "Skill_101"}) {
        if (own(key))
            ForAll(f, &h, [p = P(key)](csHeroBase& x) { Add(x, &csHeroAuraBonus::mSkillPerAdd, p); });
        if (received(key)) Add(h, &csHeroAuraBonus::mSkillPerAdd, Q(key));
    }
    // A holder reaches the whole field; a hero that only receives it gets an empty list and so
    // touches itself alone. State and value are set, not added, so more holders do not stack, and
    // the HP refresh comes after both are in place.
    if (own("Skill_68") || received("Skill_68"))
        ForAll(own("Skill_68") ? f : std::vector<csHeroBase*>{}, &h, [p = P("Skill_68")](csHeroBase& x) {
            x.EditAuras([p](csHeroAuraBonus& a) {
                a.mSkill_68_State = true;
                a.mSkill_68_Value = p;
            });
            x.RefreshHeroHpAdd();
        });
    if (own("Skill_30")) Add(h, &csHeroAuraBonus::mDamageDown, Q("Skill_30"));
    if (own("Skill_47")) Add(h, &csHeroAuraBonus::mDamageDown, Q("Skill_47"));
    if (own("Skill_31")) Set(h, &csHeroAuraBonus::mDamageUp, Q("Skill_31"));
    for (const auto& pair : kPairs)
        if (own(pair.skill) && AnyIs(f, pair.hero))
            RaiseTo(h, &csHeroAuraBonus::mDamageUpSkill, Q(pair.skill));
    if (own("Skill_48")) Set(h, &csHeroAuraBonus::mBossDamageAdd, Q("Skill_48"));
    // Needs a "Skill_45" holder and "Hero_69" together, whichever came first. The heroes present
    // get the share only if their flag is still off: when the pair is completed they all gain it,
    // and a third hero placed later gains it alone.
    if ((own("Skill_45") || received("Skill_45")) && has69) {
        const float q = Q("Skill_45");
        for (auto* x : f)
            if (!x->mSkill45State) {
                // Flag and share change in one edit; the flag is what later tells HeroOutSetting
                // whom to take the share from.
                x->EditAuras([q](csHeroAuraBonus& a) {
                    a.mSkill45State = true;
                    a.mFriendAttAdd += q;
                });
            }
        h.EditAuras([q](csHeroAuraBonus& a) {
            a.mFriendAttAdd += q;
            a.mSkill45State = true;
        });
    }
    // The share grows with the hero's mMaxMoney: 1000 gives 0.3.
    if (own("Skill_51"))
        Set(h, &csHeroAuraBonus::mSkill_51_AtkAdd, static_cast<float>(h.mMaxMoney) * 0.0003f);
    if (float* period = Value(&csTeamAuraField::HeroRefreshHpTime); period && own("Skill_59")) *period = 1;
    if (float* add = Value(&csTeamAuraField::HeroRefreshHpAdd); add && own("Skill_56")) *add += Q("Skill_56");
    if (own("Skill_60")) Set(h, &csHeroAuraBonus::mDamageUp, Q("Skill_60"));
    if (own("Skill_61")) Set(h, &csHeroAuraBonus::mHpMaxAtkAdd, Q("Skill_61"));
    // The stage's own value stands for "a stage is running".
    if (own("Skill_63") && Value(&csTeamAuraField::HeroRefreshHpTime)) {
        auto* field = csHeroBattleField::Get();
        if (const auto* enemies = field ? field->LivingEnemies() : nullptr)
            for (const auto& ref : *enemies) {
                auto* enemy = ref.get();
                if (!enemy || enemy->GetAliveState() != csCharacterBase::AliveState_Alive) continue;
                // Integer halving rounds down, so the part taken is stored and not the half: 5
                // becomes 2 with 3 taken, and adding 3 brings back 5. Two heroes halving 20 take
                // 10 and then 5, and the order in which they leave does not matter.
                const int halved = enemy->mSkillPer / 2;
                h.mSkill63Halved.push_back({ref, enemy->mSkillPer - halved});
                enemy->mSkillPer = halved;
            }
    }
    if (own("Skill_64")) h.EditAuras([](csHeroAuraBonus& a) { a.mSilenceState = true; });
    if (own("Skill_67")) Add(h, &csHeroAuraBonus::mDamageDown, Q("Skill_67"));
    if (own("Skill_89")) {
        Add(h, &csHeroAuraBonus::mAllCriAddSkill, P("Skill_89"));
        h.EditAuras([](csHeroAuraBonus& a) { a.mControlEnableState = false; });
    }
    if (own("Skill_91")) {
        const float p = P("Skill_91");
        Add(h, &csHeroAuraBonus::mSkillGoldAdd, p);
        if (float* box = Value(&csTeamAuraField::BoxGetPerAdd)) *box += p;
    }
    // Comes last so that the hero's HP is worked out with the bonuses set above.
    h.HeroHpItemAdd(true);
}

// Builds two lists: all includes the leaving hero even if the field has dropped it already, and
// others never does. The first is used to lower bonuses, the second to ask whether a holder
// remains.
void csTeamAuras::HeroOutSetting(csHeroBase& l) {
    std::vector<csHeroBase*> all = FieldHeroes();
    if (std::find(all.begin(), all.end(), &l) == all.end()) all.push_back(&l);
    std::vector<csHeroBase*> others = all;
    std::erase(others, &l);
    auto own = [&l](const char* key) { return l.HasPassive(key); };
    auto otherHas = [&others](const char* key) { return AnyHas(others, key); };

    if (own("Skill_41")) {
        const float q = Q("Skill_41");
        ForAll(all, nullptr, [q](csHeroBase& x) { Lower(x, &csHeroAuraBonus::mEnemyResistDown, q); });
        if (float* resist = Value(&csTeamAuraField::ResistDown)) Lower(*resist, q);
    }
    if (own("Skill_25"))
        ForAll(all, nullptr,
               [q = Q("Skill_25")](csHeroBase& x) { Lower(x, &csHeroAuraBonus::mFriendAttAdd, q); });
    if (own("Skill_34")) {
        // Set outright and not lowered: one share while another hero still has the key, 0 once
        // none has.
        const float rest = otherHas("Skill_34") ? Q("Skill_34") : 0.0f;
        ForAll(all, nullptr, [rest](csHeroBase& x) { Set(x, &csHeroAuraBonus::mAllDamageDown, rest); });
    }
    if (own("Skill_35") || own("Skill_44") || own("Skill_53"))
        if (float* skillAdd = Value(&csTeamAuraField::SkillAdd)) {
            *skillAdd = 0;
            // Rebuilt from zero out of the heroes that stay. If one with a share of 0.05 leaves
            // and one with 0.03 stays, the sum becomes 0.03, with no rounding left over from
            // subtracting.
            for (const char* key : {"Skill_35", "Skill_44", "Skill_53"})
                for (auto* x : others)
                    if (x->HasPassive(key)) *skillAdd += Q(key);
        }
    if (own("Skill_45") || l.mHeroKey == "Hero_69") {
        // The share stays while the remaining heroes still hold both halves of the pair, for
        // example when one of two "Skill_45" holders goes and "Hero_69" stays.
        if (!(otherHas("Skill_45") && AnyIs(others, "Hero_69"))) {
            const float q = Q("Skill_45");
            for (auto* x : all)
                if (x->mSkill45State) {
                    x->EditAuras([q](csHeroAuraBonus& a) {
                        a.mSkill45State = false;
                        a.mFriendAttAdd = std::max(0.0f, a.mFriendAttAdd - q);
                    });
                }
        }
    }
    if (own("Skill_50"))
        ForAll(all, nullptr,
               [p = P("Skill_50")](csHeroBase& x) { Lower(x, &csHeroAuraBonus::mSkill_50_CriAtkAdd, p); });
    for (const char* key : {"Skill_54", "Skill_101"})
        if (own(key))
            ForAll(all, nullptr,
                   [p = P(key)](csHeroBase& x) { Lower(x, &csHeroAuraBonus::mSkillPerAdd, p); });
    // The period goes back to 6 only with the last "Skill_59" holder; until then the 1 set at the
    // placing stands.
    if (float* period = Value(&csTeamAuraField::HeroRefreshHpTime);
        period && own("Skill_59") && !otherHas("Skill_59"))
        *period = 6;
    // Each "Skill_56" hero takes back what its placing added, so none is left once they have all gone.
    if (float* add = Value(&csTeamAuraField::HeroRefreshHpAdd); add && own("Skill_56"))
        Lower(*add, Q("Skill_56"));
    // Only the enemies this hero halved get their chance back, by what it took.
    for (const auto& [ref, taken] : l.mSkill63Halved)
        if (auto* enemy = ref.get()) enemy->mSkillPer += taken;
    // Emptied so that a second call for the same hero does not give the enemies their chance back
    // twice.
    l.mSkill63Halved.clear();
    // Switched off only when no other holder remains, since state and value are shared settings
    // and not sums.
    if (own("Skill_68") && !otherHas("Skill_68"))
        for (auto* x : others) {
            x->EditAuras([](csHeroAuraBonus& a) {
                a.mSkill_68_State = false;
                a.mSkill_68_Value = 0;
            });
        }
    if (own("Skill_91"))
        if (float* box = Value(&csTeamAuraField::BoxGetPerAdd)) Lower(*box, P("Skill_91"));

    static const struct {
        const char* hero;
        const char* skill;
    } kPairs[] = {{"Hero_70", "Skill_36"}, {"Hero_63", "Skill_38"}, {"Hero_67", "Skill_39"}};
    // Runs when the partner hero leaves, and clears the bonus of those it had strengthened. If the
    // skill's holder leaves instead, the bonus sits on that hero and no other is touched.
    for (const auto& pair : kPairs)
        if (l.mHeroKey == pair.hero) {
            for (auto* x : others)
                if (x->HasPassive(pair.skill)) Set(*x, &csHeroAuraBonus::mDamageUpSkill, 0);
            // A hero has one key and the pairs name different heroes, so no later pair can match.
            break;
        }
}
