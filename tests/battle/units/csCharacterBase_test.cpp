/*
 * Tests the HP rules that heroes and enemies share: hits, heals, revival, clamping, the change
 * event, and the video buff that raises the maximum. Units are made on a bare engine with no
 * battle field, so the results come from the base class alone. A recorder attached to the HP event
 * shows both the values reported and how often they are reported. The buff tests plug their own
 * buff manager into the service link and follow how units subscribe to it and leave it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/units/csCharacterBase.h"
#include "core/links/VideoBuffs.h"
#include "engine/Engine.h"

namespace {

using State = csCharacterBase::AliveState;

// Records each HP event as current, maximum and ratio. The listener holds the address of this
// object, so it must stay in place and outlive whatever HP changes the unit still makes.
struct Events {
    std::vector<std::tuple<double, double, float>> seen;
    void Watch(csCharacterBase& unit) {
        unit.OnChangeCurrentHP.add([this](double c, double m, float r) { seen.emplace_back(c, m, r); });
    }
};

class Unit : public csCharacterBase {
public:
    int recomputes = 0;
    // Counts the recomputations instead of doing them, so that a test can see whether a buff
    // change reached the unit.
    void HeroHpItemAdd(bool) override { ++recomputes; }
};

struct Fixture {
    eng::Engine engine;
    Unit* Make(double max, double current) {
        auto* unit = engine.createObject("Unit")->addComponent<Unit>();
        // The order matters. Setting the maximum this way also fills the current HP, so the wanted
        // current value has to be written afterwards.
        unit->SetMaxHp(max, true);
        unit->SetCurrentHp(current);
        return unit;
    }
};

TEST(csCharacterBase, StartsAliveAtTenOfTen) {
    eng::Engine engine;
    auto* unit = engine.createObject("Unit")->addComponent<csCharacterBase>();
    EXPECT_EQ(unit->GetAliveState(), State::AliveState_Alive);
    EXPECT_EQ(unit->GetMaxHP(), 10.0);
    EXPECT_EQ(unit->GetCurrentHP(), 10.0);
}

TEST(csCharacterBase, PlainHits) {
    struct Case {
        double hp, damage, left;
        State state;
    };
    const Case cases[] = {
        {100, 30, 70, State::AliveState_Alive},
        {100, 100, 0, State::AliveState_Die}, // exactly the HP kills
        {100, 250, 0, State::AliveState_Die}, // never below 0
        {100, 0, 100, State::AliveState_Alive},
        {100, -20, 120, State::AliveState_Alive}, // negative damage raises HP without a cap
    };
    for (const auto& c : cases) {
        Fixture f;
        auto* unit = f.Make(100, c.hp);
        Events events;
        events.Watch(*unit);
        EXPECT_EQ(unit->SubHp(c.damage), c.state) << c.damage;
        EXPECT_EQ(unit->GetCurrentHP(), c.left) << c.damage;
        ASSERT_EQ(events.seen.size(), 1u) << c.damage;
        // The ratio is not held at 1: negative damage of 20 on a full unit gives 120 of 100 and
        // reports 1.2.
        EXPECT_FLOAT_EQ(std::get<2>(events.seen[0]), static_cast<float>(c.left / 100)) << c.damage;
    }
}

TEST(csCharacterBase, ASecondHitOnTheDeadAnswersAlreadyDeadWithNoEvent) {
    Fixture f;
    auto* unit = f.Make(100, 40);
    Events events;
    events.Watch(*unit);
    // The hit that kills answers Die and later ones answer AlreadyDie, which lets a caller act on
    // a death exactly once. AlreadyDie is an answer and not a state, so the unit itself stays at
    // Die.
    EXPECT_EQ(unit->SubHp(40), State::AliveState_Die);
    EXPECT_EQ(unit->SubHp(5), State::AliveState_AlreadyDie);
    EXPECT_EQ(unit->GetAliveState(), State::AliveState_Die); // never stored
    EXPECT_EQ(events.seen.size(), 1u);
}

TEST(csCharacterBase, AListenerThatLowersTheHpMakesTheHitKill) {
    Fixture f;
    auto* unit = f.Make(100, 50);
    // The listener writes the field directly, which raises no further event. The hit takes 50 to
    // 40 and fires, the listener leaves -3, and SubHp must look at the HP after the event to see
    // the death and bring it back to 0.
    unit->OnChangeCurrentHP.add([unit](double, double, float) { unit->mCurrHp = -3; });
    EXPECT_EQ(unit->SubHp(10), State::AliveState_Die);
    EXPECT_EQ(unit->GetCurrentHP(), 0.0);
}

TEST(csCharacterBase, TheFullHitReachesAnOverriddenPlainEntry) {
    struct Armoured : csCharacterBase {
        using csCharacterBase::SubHp;
        State SubHp(double damage) override { return csCharacterBase::SubHp(damage / 2); }
    };
    eng::Engine engine;
    auto* unit = engine.createObject("Unit")->addComponent<Armoured>();
    unit->SetMaxHp(100, true);
    csCharacterBase* base = unit;
    // The full hit of 40 is passed on to the virtual plain entry, where the override halves it, so
    // 100 falls to 80. If the base subtracted the damage itself, a derived class would have to
    // override both entries. The critical flag does not alter the amount here.
    base->SubHp({.mDamage = 40, .mCri = true, .mPhysical = true, .mNormalAttack = true});
    EXPECT_EQ(unit->GetCurrentHP(), 80.0);
}

TEST(csCharacterBase, Heals) {
    Fixture f;
    auto* full = f.Make(100, 100);
    Events events;
    events.Watch(*full);
    EXPECT_EQ(full->AddHp(30), State::AliveState_Alive);
    ASSERT_EQ(events.seen.size(), 1u); // fired with unchanged values
    EXPECT_EQ(std::get<0>(events.seen[0]), 100.0);

    auto* dead = f.Make(100, 10);
    dead->SubHp(10);
    Events none;
    none.Watch(*dead);
    // Healing does not revive: the dead unit keeps 0 HP, stays dead, and no event is raised.
    EXPECT_EQ(dead->AddHp(50), State::AliveState_Die);
    EXPECT_EQ(dead->GetCurrentHP(), 0.0);
    EXPECT_TRUE(none.seen.empty());
}

TEST(csCharacterBase, Revives) {
    struct Case {
        double hp;
        bool dead;
        double share, after;
    };
    const Case cases[] = {
        {10, false, 0.5, 60}, // 0.5 of 100 on 10 left
        {10, true, 0.5, 0},   // a dead unit comes back with what it has
        {10, false, 3, 100},  // the added part is capped at one maximum
    };
    for (const auto& c : cases) {
        Fixture f;
        auto* unit = f.Make(100, c.hp);
        if (c.dead) unit->SubHp(c.hp);
        unit->Character_Revive(c.share);
        // Revival sets the state back to alive even where the HP stays at 0, as in the second row.
        // A caller that wants a revived unit to have HP must add it separately.
        EXPECT_EQ(unit->GetAliveState(), State::AliveState_Alive);
        EXPECT_EQ(unit->GetCurrentHP(), c.after) << c.share << " dead " << c.dead;
    }
}

TEST(csCharacterBase, CurrentHpAboveTheMaximumIsKeptUntilAddedTo) {
    Fixture f;
    auto* unit = f.Make(100, 150);
    EXPECT_EQ(unit->GetCurrentHP(), 150.0);
    // Setting the current HP accepts values above the maximum, but adding to it clamps the sum:
    // 150 + 1 becomes 100. The lower bound holds for setting too, where -5 becomes 0.
    unit->AddCurrentHP(1);
    EXPECT_EQ(unit->GetCurrentHP(), 100.0);
    unit->SetCurrentHp(-5);
    EXPECT_EQ(unit->GetCurrentHP(), 0.0);
}

TEST(csCharacterBase, AZeroMaximumGivesRatioZero) {
    Fixture f;
    auto* unit = f.Make(0, 0);
    Events events;
    events.Watch(*unit);
    unit->SetCurrentHp(0);
    ASSERT_EQ(events.seen.size(), 1u);
    // Dividing 0 by 0 would give NaN and hand it to the listeners, so a maximum of zero has to be
    // caught before the division.
    EXPECT_EQ(std::get<2>(events.seen[0]), 0.0f);
}

// A buff manager whose answers the test sets by hand. It keeps the subscribed handlers under their
// tokens, so a test can count them and fire a change.
class Buffs : public links::VideoBuffs {
public:
    BuffInfo info;
    bool enabled = false;
    std::vector<std::pair<Token, ChangeHandler>> handlers;
    Token next = 0;
    BuffInfo GetBuffInfo(VideoBuff) override { return info; }
    bool IsBuff_Enable(VideoBuff) override { return enabled; }
    double GetBuffValue(VideoBuff) override { return info.mBuffValue; }
    Token AddChangeHandler(ChangeHandler h) override {
        handlers.emplace_back(++next, std::move(h));
        return next;
    }
    void RemoveChangeHandler(Token t) override {
        std::erase_if(handlers, [t](auto& h) { return h.first == t; });
    }
    void Fire() {
        // A handler may unsubscribe while it runs, which would invalidate the iteration over the
        // live list, so the loop works on a copy.
        auto copy = handlers;
        for (auto& h : copy)
            h.second(VideoBuff_ATT, true);
    }
};

TEST(csCharacterBase, TheHpVideoBuffRaisesTheMaximum) {
    Fixture f;
    Buffs buffs;
    auto* unit = f.Make(100, 100);
    EXPECT_EQ(unit->MakeVideoBuff_HP(1000), 1000.0); // no manager
    links::ServiceLink<links::VideoBuffs>::Provide([&] { return &buffs; });
    buffs.info.mBuffValue = 20;
    // The value of 20 is already there but does not count until the buff is active. Either the
    // manager's answer or the info's own flag is enough, and then 1000 grows by 20 % to 1200.
    EXPECT_EQ(unit->MakeVideoBuff_HP(1000), 1000.0); // neither enabled nor on
    buffs.enabled = true;
    EXPECT_EQ(unit->MakeVideoBuff_HP(1000), 1200.0);
    buffs.enabled = false;
    buffs.info.mEnableState = true;
    EXPECT_EQ(unit->MakeVideoBuff_HP(1000), 1200.0);
}

TEST(csCharacterBase, OnlyHeroesFollowTheBuffsWhileEnabled) {
    Fixture f;
    Buffs buffs;
    links::ServiceLink<links::VideoBuffs>::Provide([&] { return &buffs; });
    auto* hero = f.engine.createObject("Hero");
    // The object is inactive while the component is added and marked as a hero. Subscription
    // happens on enabling, so the mark has to be there first.
    hero->setActive(false);
    auto* heroUnit = hero->addComponent<Unit>();
    heroUnit->mIsHero = true;
    auto* enemy = f.engine.createObject("Enemy")->addComponent<Unit>();
    hero->setActive(true);
    // Both units are enabled by now, yet one handler is registered, since the enemy does not
    // subscribe.
    ASSERT_EQ(buffs.handlers.size(), 1u);
    buffs.Fire();
    EXPECT_EQ(heroUnit->recomputes, 1);
    EXPECT_EQ(enemy->recomputes, 0);
    hero->setActive(false);
    EXPECT_TRUE(buffs.handlers.empty());
}

} // namespace
