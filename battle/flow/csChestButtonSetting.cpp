/*
 * Runs a field chest from its template to its removal. BuildChest puts together the pictures, the
 * button, the animator and the time label; SettingImage gives the chest its class and map, and
 * start plays the appear clip and begins the countdown. A tap hands the chest to the battle scene,
 * and a countdown that runs out plays the expire clip. The leaving clips end in BoxDisable, which
 * destroys the object.
 */
#include "battle/flow/csChestButtonSetting.h"

#include <memory>

#include "battle/flow/csBattleSceneController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csSpriteRESManager.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

/// Seconds of the appear, expire and pick-up clips of the template.
constexpr float kAppearSeconds = 0.3f;
constexpr float kLeaveSeconds = 0.3f;

// One controller is built on first use and shared by the chests, so it is handed out as const. The
// leaving clips call BoxDisable by name at their last moment, so that name must stay bound in the
// constructor.
std::shared_ptr<const eng::AnimatorController> ChestClips() {
    static const auto clips = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->addState("Idle", 1, true);
        c->addState("Map", kAppearSeconds, false, "Idle");
        c->addState("Disable", kLeaveSeconds).call(kLeaveSeconds, "BoxDisable");
        c->addState("Get", kLeaveSeconds).call(kLeaveSeconds, "BoxDisable");
        for (const char* trigger : {"Map", "Disable", "Get"})
            c->addAnyTransition(trigger, trigger);
        return std::shared_ptr<const eng::AnimatorController>(c);
    }();
    return clips;
}

eng::SceneObject* BuildChest(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject(csChestButtonSetting::kTemplateName, parent);
    auto* chest = root->addComponent<csChestButtonSetting>();
    chest->mBoxBottom = engine.createObject("Bottom", root)->addComponent<eng::Image>("box_D_1");
    chest->mBoxTop = engine.createObject("Top", root)->addComponent<eng::Image>("box_D_2");
    auto* animator = root->addComponent<eng::Animator>();
    animator->setController(ChestClips());
    chest->mAnim = animator;
    root->addComponent<eng::Button>()->addBinding(chest, "ButtonActionBoxGet");
    auto* box = engine.createObject("TimeBox", root);
    chest->mTimeBox = box;
    chest->mTimeLabel = engine.createObject("Time", box)->addComponent<eng::Label>();
    return root;
}

} // namespace

csChestButtonSetting::csChestButtonSetting() {
    bind("TimeSetting", [this] { TimeSetting(); });
    bind("ButtonActionBoxGet", [this] { ButtonActionBoxGet(); });
    bind("BoxDestroy", [this] { BoxDestroy(); });
    bind("BoxDisable", [this] { BoxDisable(); });
}

void csChestButtonSetting::RegisterTemplate(eng::Engine& engine) {
    const std::string path = "Prefabs/" + kTemplateFolder + "/" + kTemplateName;
    if (!engine.hasTemplate(path)) engine.registerTemplate(path, BuildChest);
}

std::string csChestButtonSetting::SpriteLetter(const std::string& chestClass) {
    static const std::pair<const char*, const char*> kLetters[] = {
        {"C", "D"},    {"B", "C"},   {"A", "B"},   {"S", "A"},        {"SS", "S"},   {"W", "W"},
        {"X", "X"},    {"XX", "XX"}, {"Y", "Y"},   {"D_R", "R"},      {"D_B", "DB"}, {"D_G", "G"},
        {"D_W", "DW"}, {"J_E", "J"}, {"J_D", "J"}, {"Christmas", "X"}};
    for (const auto& [name, letter] : kLetters)
        if (chestClass == name) return letter;
    return "";
}

void csChestButtonSetting::SettingImage(const std::string& chestClass, int mapNumber,
                                        const std::string& mapName) {
    mClass = chestClass;
    mMapNumber = mapNumber;
    mMapName = mapName;
    const std::string letter = SpriteLetter(chestClass);
    // A class outside the table keeps the pictures set by the template, but its class and map are
    // already stored above for the tap. "Christmas" gives the letter X, and so box_X_2 on top and
    // box_X_1 below.
    if (letter.empty()) return;
    auto* sprites = csSpriteRESManager::GetInstance();
    const auto top = sprites->GetSprite("box_" + letter + "_2");
    const auto bottom = sprites->GetSprite("box_" + letter + "_1");
    if (auto* image = mBoxTop.get()) image->sprite = top ? top->name : "box_" + letter + "_2";
    if (auto* image = mBoxBottom.get()) image->sprite = bottom ? bottom->name : "box_" + letter + "_1";
}

void csChestButtonSetting::start() {
    if (auto* animator = mAnim.get()) animator->setTrigger("Map");
    TimeSetting();
}

// Shows the number, then lowers it and calls itself a second later: 10 at the start, 1 after nine
// seconds, and after ten the expire clip. A tutorial chest stops there, with the label still at 1
// and no further call.
void csChestButtonSetting::TimeSetting() {
    if (mTime > 0) {
        if (auto* label = mTimeLabel.get()) label->text = std::to_string(mTime);
        --mTime;
        invoke("TimeSetting", 1);
        return;
    }
    if (mTutorial) return;
    if (auto* box = mTimeBox.get()) box->setActive(false);
    if (auto* animator = mAnim.get()) animator->setTrigger("Disable");
}

void csChestButtonSetting::ButtonActionBoxGet() {
    if (!mTouch || mIsGet) return;
    // Cleared before the battle scene is asked, so that a second tap during the call is refused. A
    // chest that was not taken becomes tappable again below.
    mTouch = false;
    csBGMManager::PlayEffect("Sound_0_19_box_get");
    auto* battle = csBattleSceneController::GetBattleSceneController();
    mIsGet = battle && battle->BoxGet(gameObject(), mClass, mMapNumber, mMapName, false);
    if (mIsGet) {
        if (auto* box = mTimeBox.get()) box->setActive(false);
    } else {
        mTouch = true;
    }
    if (mTutorial)
        if (auto* listener = mListener.get()) listener->Listener("BoxGet");
}

void csChestButtonSetting::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "Disable") BoxDestroy();
}

// Reached both from the clips and from the "Disable" tag, so an object already destroyed is passed
// over.
void csChestButtonSetting::BoxDestroy() {
    if (auto* object = gameObject(); object && !object->destroyed()) engine().destroy(object);
}
