/*
 * Keeps two values as text among the secure player values: the points still waiting and a count of
 * spends. Each change reads the stored text, works on the number and writes it back, so no state
 * lives in the class. The numeric checks take missing or unreadable text as 0, and a reset clears
 * both values together.
 */
#include "state/platform/csInAppItemManager.h"
#include "core/base/csNumberText.h"

#include <charconv>

#include "core/logging/Debug.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

const std::string kPoint = "CurrentWaitTapjoyPoint";
const std::string kCount = "CurrentWaitTapjoyPoint_Count";

/// The integer in the text, 0 when there is none.
long long Integer(const std::string& text) {
    return csNumberText::ParseInt64(text).value_or(0);
}

} // namespace

std::string csInAppItemManager::GetgWaitTapjoyPoint() {
    std::string points = csPlayerSecure::GetInstance()->GetString(kPoint);
    if (points.empty()) points = "0";
    Debug::Log("CurrentWaitTapjoyPoint === " + points);
    return points;
}

bool csInAppItemManager::IsWaitForTapjoy() {
    return Integer(GetgWaitTapjoyPoint()) > 0;
}

void csInAppItemManager::SetgWaitTapjoyPoint(const std::string& points) {
    Debug::Log("SetgWaitTapjoyPoint:" + points);
    csPlayerSecure::GetInstance()->SetString(kPoint, points);
}

void csInAppItemManager::CheckTapjoy_Spend_Counter() {
    auto* secure = csPlayerSecure::GetInstance();
    // With "4" stored this spend writes "5"; with "5" stored it makes 6, which is not written but
    // resets both values.
    const long long count = Integer(secure->GetString(kCount)) + 1;
    Debug::Log("CheckTapjoy_Spend_Counter == " + std::to_string(count));
    if (count > 5) {
        ResetTapjoy_Spend_Counter();
        return;
    }
    secure->SetString(kCount, std::to_string(count));
}

void csInAppItemManager::ResetTapjoy_Spend_Counter() {
    csPlayerSecure::GetInstance()->SetString(kPoint, "0");
    csPlayerSecure::GetInstance()->SetString(kCount, "0");
}
