/*
 * Moves background pieces, parallax layers and clouds by speed times frame time. A scroller steps
 * its own pieces, then hands a changed speed down its chain. The layer that follows a main
 * background does so in lateUpdate, after the updates have moved it.
 */
#include "core/screen/csBackGroundScrolling.h"

#include "core/screen/csScreenMove.h"
#include "engine/Engine.h"

namespace {

void MoveTo(eng::SceneObject* piece, const eng::Vec3& point, float step) {
    const eng::Vec2 next = csScreenMove::Towards(piece->position().xy(), point.xy(), step);
    piece->setPosition({next.x, next.y, 0});
}

} // namespace

void csBackGroundScrolling::update() {
    if (mIsPlay) Step();
    PassSpeedDown();
}

void csBackGroundScrolling::Step() {
    const int count = static_cast<int>(m1stBg.size());
    // An index outside the list, or a piece that is gone, gives null and is skipped.
    auto piece = [&](int index) -> eng::SceneObject* {
        return index >= 0 && index < count ? m1stBg[static_cast<std::size_t>(index)].get() : nullptr;
    };
    const float step = mSpeed * engine().time().deltaTime;
    const std::pair<int, const eng::Vec3*> roles[] = {
        {m1stIndex, &m1stPos}, {m2ndIndex, &m2ndPos}, {m3rdIndex, &m3rdPos}};
    for (const auto& [index, point] : roles)
        if (auto* bg = piece(index)) MoveTo(bg, *point, step);
    auto* lead = piece(m1stIndex);
    if (!lead || !csScreenMove::Near(lead->position().xy(), m1stPos.xy(), 0.1f)) return;
    lead->setPosition(mChangePos);
    const int old = m1stIndex;
    // Roles 0, 1, 2 become 1, 2, 0: the middle piece leads and the old lead goes last. The fixed 3
    // expects three pieces in the list.
    m1stIndex = (old + 1) % 3;
    m2ndIndex = (old + 2) % 3;
    m3rdIndex = old;
}

void csBackGroundScrolling::PassSpeedDown() {
    if (mBgControllerList.empty() || mSpeed == mDefaultSpeed) return;
    mDefaultSpeed = mSpeed;
    // Entry 0 is only read. Going in order matters, as each layer halves the speed just given to
    // the one before: 4 gives 2, then 1.
    for (std::size_t i = 1; i < mBgControllerList.size(); ++i) {
        auto* before = mBgControllerList[i - 1].get();
        auto* layer = mBgControllerList[i].get();
        if (before && layer) layer->SetSpeed(before->GetSpeed() * 0.5f);
    }
}

void csMainBackGroundScrolling::lateUpdate() {
    auto* main = mMainBackground.get();
    if (!main) return;
    const eng::Vec3 at = main->position();
    // Only x is scaled: a main background at x 20 with offset 0.1 puts this layer at 2.
    gameObject()->setPosition({at.x * offset, at.y, at.z});
}

void csMainCloudMove::update() {
    const float dt = engine().time().deltaTime;
    const std::pair<std::vector<eng::Ref<eng::SceneObject>>*, float> lists[] = {
        {&mCloudObj_0, mCloud_0_Speed}, {&mCloudObj_1, mCloud_1_Speed}, {&mCloudObj_2, mCloud_2_Speed}};
    for (const auto& [clouds, speed] : lists)
        for (auto& ref : *clouds) {
            auto* cloud = ref.get();
            if (!cloud) continue;
            // The goal is shared by all clouds, so its height is set to each cloud's own before
            // use; otherwise the clouds would drift up or down.
            mGoalPos.y = cloud->localPosition().y;
            const eng::Vec2 next =
                csScreenMove::Towards(cloud->localPosition().xy(), mGoalPos.xy(), speed * dt);
            cloud->setLocalPosition({next.x, next.y, 0});
            if (csScreenMove::Near(next, mGoalPos.xy(), 0.1f)) cloud->setLocalPosition({17, next.y, 0});
        }
}

void csAnimateUVs::update() {
    const float t = static_cast<float>(engine().time().time);
    // Worked out from total time rather than added up per frame: speed 0.5 after 4 seconds gives 2
    // on both axes, and changing the speed makes the offset jump.
    mTextureOffset = {t * mSpeed, t * mSpeed};
}
