#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class csBlueFireController;
class csCharacterBase;

/// A part of the blue fire: the flying fire ("Fire"), which starts the blast at the first unit it
/// meets, or one small explosion's area ("Bomb"), which keeps the units inside it. Both act on
/// colliders tagged `mTag` or "Wall", never on a mine rock.
class csBlueFireSubController : public eng::Component {
public:
    eng::Ref<csBlueFireController> mController;
    std::string mType;
    /// The units inside a "Bomb" area, in the order they came.
    std::vector<eng::Ref<eng::SceneObject>> mSelectObj;
    std::string mTag;

    void onTriggerEnter2D(eng::Collider2D& other) override;
    void onTriggerExit2D(eng::Collider2D& other) override;

private:
    csCharacterBase* UnitAt(const eng::Collider2D& other) const;
};
