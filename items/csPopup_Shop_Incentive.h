#pragma once
#include <string>
#include <vector>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class csPopup_Shop;

/// The shop's pay ladder: 16 steps, each paid once when the year pay ("YearDrovel") reaches its
/// threshold; the 13th unlocks the extra chest storage. Owners of the incentive package also take
/// extra gems at each reached step.
class csPopup_Shop_Incentive : public csEventReceiver {
public:
    eng::Ref<csPopup_Shop> mShopController;
    std::vector<eng::Ref<eng::SceneObject>> mItemContainer;
    /// The year pay each step needs, rising with the step.
    std::vector<int> mDrovelList;

    csPopup_Shop_Incentive();

    void RefreshState() { RefreshList(); }
    void RefreshList();
    void ButtonActionGet(int index);
    /// The extra gems of a step: only for an owner of the incentive package at a reached step,
    /// once.
    void ButtonActionGet_Reward_Addition(int index);
    /// Gives a milestone hero: "Hero" when given; a full one pays its price instead, and the
    /// currency word is the result; "" when it has no row.
    std::string HeroGet(const std::string& heroKey);

private:
    long long YearPay() const;
    int Threshold(int index) const;
    bool PayStep(int index);
    bool ChestStep(const std::string& grade, int mapNumber, int chests, const std::string& name,
                   const std::string& letter);
    bool HeroStep(int index, const std::string& heroKey, const std::string& name, const std::string& icon,
                  const std::string& grade);
    void Toast(const std::string& key);
};
