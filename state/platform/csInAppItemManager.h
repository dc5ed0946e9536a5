#pragma once
#include <string>

/// The offer wall's waiting points and its spend counter, kept as player values. Nothing in the
/// game calls these now; they stay for the offer wall's return.
class csInAppItemManager {
public:
    /// "CurrentWaitTapjoyPoint", "0" when unset.
    static std::string GetgWaitTapjoyPoint();
    static bool IsWaitForTapjoy();
    static void SetgWaitTapjoyPoint(const std::string& points);
    /// Counts a spend; past five both values start over at "0".
    static void CheckTapjoy_Spend_Counter();
    static void ResetTapjoy_Spend_Counter();
};
