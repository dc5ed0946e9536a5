/*
 * Drives small screen components through a real engine and checks where their objects stand, what
 * they report and when they disappear. The fixture supplies a main camera, which the following
 * widgets find by themselves, and helpers that step frames or whole seconds. Events are collected
 * by a recording receiver, and lifetimes are watched through Ref handles, because a plain pointer
 * can't be used once its object is destroyed. Some tests let time pass, while others call a method
 * by name to run it at a chosen moment. Timing checks bracket a deadline from both sides, so they
 * depend on the fixed frame length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen/csAnimationReceiver.h"
#include "core/screen/csBackGroundScrolling.h"
#include "core/screen/csCoinMove.h"
#include "core/screen/csHpBarWhite.h"
#include "core/screen/csMyFollowUI.h"
#include "core/screen/csTouchPoint.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Widgets.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class ScreenWidgetTest : public ::testing::Test {
protected:
    // An orthographic size of 1 makes the view two units high, so at 16:9 it reaches 1 up and down
    // and about 1.78 to each side. The positions chosen in the tests as on or off screen rest on
    // these numbers.
    void SetUp() override {
        auto* camera = engine.createObject("Main Camera");
        camera->setTag("MainCamera");
        camera->setLocalPosition({0, 0, -10});
        camera->addComponent<eng::Camera>()->orthographicSize = 1;
    }
    void Frame() { engine.step(kFrame); }
    void Seconds(float seconds) { engine.run(seconds, kFrame); }

    eng::Engine engine;
};

// Records what it hears, in order. The tag overload adds one entry to both lists, so infos[i]
// belongs to tags[i] as long as no pointer event, which adds a tag only, has come in between.
struct Receiver : csEventReceiver {
    std::vector<std::string> tags;
    std::vector<csInfoMap> infos;
    void Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) override {
        tags.push_back(tag);
        // A null info is stored as an empty map to keep the two lists the same length.
        infos.push_back(info ? *info : csInfoMap{});
    }
    // The prefix lets a test tell which overload an event came through.
    void Listener(const std::string& tag, const eng::PointerEventData&) override {
        tags.push_back("pointer " + tag);
    }
};

TEST_F(ScreenWidgetTest, FollowWidgetStandsOverItsTargetAndHidesItsChildrenWhileTheTargetIsOffScreen) {
    auto* unit = engine.createObject("Unit");
    unit->setLocalPosition({0.5f, 0.25f, 3});
    auto* widget = engine.createObject("HpBar");
    // Taken while the widget is alive, so the end of the test can ask whether it still exists
    // without touching a dangling pointer.
    const eng::Ref<eng::SceneObject> widgetRef = widget->ref();
    widget->addComponent<eng::UiRect>();
    auto* bar = engine.createObject("Bar", widget);
    auto* follow = widget->addComponent<csMyFollowUI>();
    follow->mTarget = unit->ref();
    std::vector<bool> changes;
    follow->onChange = [&](bool visible) { changes.push_back(visible); };
    Frame();
    // The target's depth of 3 is dropped: the widget takes x and y and stays at z 0.
    EXPECT_EQ(widget->position(), (eng::Vec3{0.5f, 0.25f, 0}));
    EXPECT_TRUE(bar->activeSelf());

    // Off screen (the 16:9 view spans about 1.78 either side): the last place is kept.
    unit->setLocalPosition({5, 0.25f, 0});
    // Two frames off screen, but the list checked below has a single false: onChange reports a
    // change of visibility, not the state of each frame. The first placement does count as a
    // change, which gives the leading true.
    Frame();
    Frame();
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_EQ(widget->position().x, 0.5f);
    unit->setLocalPosition({-1, -0.5f, 0});
    Frame();
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_EQ(widget->position(), (eng::Vec3{-1, -0.5f, 0}));
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

    // The target gone, the widget goes.
    engine.destroy(unit);
    Frame();
    EXPECT_FALSE(widgetRef);
}

TEST_F(ScreenWidgetTest, FollowWidgetWithoutTargetGoesAndAFollowOnceNumberStays) {
    auto* orphan = engine.createObject("Orphan");
    const eng::Ref<eng::SceneObject> orphanRef = orphan->ref();
    orphan->addComponent<csMyFollowUI>();
    auto* unit = engine.createObject("Unit");
    unit->setLocalPosition({0.2f, 0.1f, 0});
    auto* number = engine.createObject("Damage");
    auto* once = number->addComponent<csMyFollowUI>();
    once->mTarget = unit->ref();
    // With this flag the position is taken in the first frame and then left alone, so the unit's
    // later move to {0.9, 0.6} has no effect. The orphan, in contrast, is removed in that same
    // first frame for lack of a target.
    once->mOnecFollow = true;
    Frame();
    EXPECT_FALSE(orphanRef);
    unit->setLocalPosition({0.9f, 0.6f, 0});
    Frame();
    EXPECT_EQ(number->position(), (eng::Vec3{0.2f, 0.1f, 0}));
}

// A follower reuses what it worked out while nothing it depends on moved; it must stand exactly
// where working it all out again would put it, whatever moves: the unit, the camera, the camera's
// size, the screen, the follower's parent or one above it, the follower itself or its parent.
TEST_F(ScreenWidgetTest, FollowWidgetStandsWhereWorkingItOutAfreshWouldPutItEveryFrame) {
    auto* camera = eng::Camera::main(engine);
    // The uneven scale and the rotation make local and world positions differ, so a follower that
    // mixed up the two, or kept an old parent transform, would end up in a visibly wrong place.
    auto* field = engine.createObject("Field");
    field->setLocalPosition({0.3f, -0.2f, 0});
    field->setLocalScale({1.5f, 0.75f, 1});
    field->setLocalEulerAngles({0, 0, 10});
    auto* canvas = engine.createObject("Canvas", field);
    auto* ui = engine.createObject("DamageUI", canvas);
    auto* other = engine.createObject("OtherUI", field);
    other->setLocalPosition({-0.2f, 0.15f, 0});
    ui->setLocalPosition({0.1f, 0.05f, 0});
    auto* unit = engine.createObject("Enemy", field);
    unit->setLocalPosition({-0.6f, 0.1f, 0});
    auto* anchor = engine.createObject("HpBarPos", unit);
    anchor->setLocalPosition({0, 0.3f, 0});
    auto* widget = engine.createObject("Ui_Enemy_Hp", ui);
    widget->addComponent<eng::UiRect>();
    auto* back = engine.createObject("Back", widget);
    widget->addComponent<csMyFollowUI>()->mTarget = anchor->ref();
    // Placed by hand the old way each frame, for comparison.
    auto* reference = engine.createObject("Reference", ui);

    auto* rig = engine.createObject("CameraRig");
    rig->setLocalPosition({0.2f, 0, 0});
    int shown = 0, hidden = 0;
    eng::Vec3 last = widget->localPosition();
    // A timeline of separate disturbances with still frames between many of them. The pauses
    // matter: they give the follower a chance to reuse its result, and the next change then shows
    // whether it notices. A new kind of movement belongs in a gap of its own.
    for (int frame = 0; frame < 160; ++frame) {
        auto shift = [](eng::SceneObject* o, eng::Vec3 by) { o->setLocalPosition(o->localPosition() + by); };
        if (frame < 30) shift(unit, {0.02f, 0, 0}); // walks, then stands
        if (frame >= 40 && frame < 50) shift(camera->gameObject(), {0.05f, 0, 0});
        if (frame == 50) camera->orthographicSize = 0.5f;    // a zoom
        if (frame == 55) engine.device().screenWidth = 1080; // a narrower screen
        if (frame == 58) camera->orthographicSize = 1;
        if (frame >= 60 && frame < 70) shift(ui, {0, 0.01f, 0});     // the follower's parent moves
        if (frame == 75) widget->setLocalPosition({9, 9, 0});        // something else moves it
        // Twenty steps of 0.2 are 4 units in the field's space, or 6 in the world through its x
        // scale of 1.5, which takes the unit well beyond the view.
        if (frame >= 80 && frame < 100) shift(unit, {0.2f, 0, 0});   // off the screen
        if (frame >= 100 && frame < 120) shift(unit, {-0.2f, 0, 0}); // and back
        if (frame == 125) anchor->setLocalPosition({0, -0.1f, 0});
        // While the unit stands, only what lies above the follower changes.
        if (frame == 127) canvas->setLocalPosition({0.07f, 0, 0});
        if (frame == 129) canvas->setLocalEulerAngles({0, 0, 15});
        if (frame == 131) canvas->setLocalScale({0.8f, 1.25f, 1});
        if (frame == 133) {
            widget->setParent(other, true);
            reference->setParent(other, true);
        }
        if (frame == 135) other->setLocalPosition({-0.2f, 0.05f, 0});
        if (frame == 137) widget->setLocalScale({2, 2, 1});
        if (frame == 138) engine.device().screenHeight = 1500;
        if (frame == 140) camera->gameObject()->setParent(rig, true); // a camera on a rig
        if (frame >= 145 && frame < 155) shift(rig, {-0.15f, 0, 0});  // the rig moves it off the unit
        Frame();

        const eng::Vec3 world = anchor->position();
        const eng::Vec3 view = camera->worldToViewportPoint(world);
        // Points exactly on the edge of the view count as off screen, and the follower has to draw
        // the line at the same place.
        const bool visible = view.x > 0 && view.x < 1 && view.y > 0 && view.y < 1;
        EXPECT_EQ(back->activeSelf(), visible) << "frame " << frame;
        if (visible) {
            reference->setPosition({world.x, world.y, 0});
            // Exact equality on purpose: a reused result must match a fresh calculation to the
            // last bit, so the widget can't drift by rounding.
            EXPECT_EQ(widget->localPosition(), reference->localPosition()) << "frame " << frame;
            ++shown;
        } else {
            // A hidden follower keeps the local position it had at the end of the previous frame.
            // Steps that move or reparent the widget itself therefore belong in frames where it is
            // visible.
            EXPECT_EQ(widget->localPosition(), last) << "frame " << frame;
            ++hidden;
        }
        last = widget->localPosition();
    }
    // Guards the test itself. If an edit to the timeline left the unit on or off screen nearly all
    // the time, one branch above would hardly run and its checks would pass without proving much.
    EXPECT_GT(shown, 100);
    EXPECT_GT(hidden, 10);
}

// While nothing moves a follower trusts what it found; being handed another camera, or a target
// written away and back between two frames, must not pass for standing still.
TEST_F(ScreenWidgetTest, FollowWidgetStandingStillSeesItsCameraSwappedAndItsTargetPutBack) {
    auto* unit = engine.createObject("Unit");
    unit->setLocalPosition({0.4f, 0.2f, 0});
    auto* aside = engine.createObject("AsideCamera");
    // From x 5 this camera sees roughly 3.2 to 6.8 at 16:9, so the unit at 0.4 is outside its view
    // although nothing in the scene has moved.
    aside->setLocalPosition({5, 0, -10});
    auto* other = aside->addComponent<eng::Camera>();
    other->orthographicSize = 1;
    auto* widget = engine.createObject("HpBar");
    widget->addComponent<eng::UiRect>();
    auto* back = engine.createObject("Back", widget);
    auto* follow = widget->addComponent<csMyFollowUI>();
    follow->mTarget = unit->ref();
    // The first frame places the widget; the second runs with nothing changed, so the swap below
    // meets a follower that is already at rest.
    Frame();
    Frame();
    ASSERT_TRUE(back->activeSelf());
    // The test never sets mCamera, so this is the camera the follower found for itself.
    eng::Camera* main = follow->mCamera.get();
    follow->mCamera = other;
    Frame();
    EXPECT_FALSE(back->activeSelf());
    follow->mCamera = main;
    Frame();
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(widget->position(), (eng::Vec3{0.4f, 0.2f, 0}));

    // Written away and back: its placement is worked out again to the same place.
    unit->setLocalPosition({0.9f, 0.2f, 0});
    unit->setLocalPosition({0.4f, 0.2f, 0});
    // Moves the widget off its place, so that only a new placement can pass. A follower that
    // merely compared the target's old and new coordinates would see no difference and leave it at
    // {3, 3}.
    widget->setLocalPosition({3, 3, 0});
    Frame();
    EXPECT_EQ(widget->position(), (eng::Vec3{0.4f, 0.2f, 0}));
}

// A follower that stood still for frames must still see, at the very next frame, that its camera
// was switched off or went, and go then.
TEST_F(ScreenWidgetTest, FollowWidgetGoesTheFrameItsCameraIsSwitchedOffOrGone) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // what they need comes in as arguments.
        void (*loseCamera)(eng::Engine&, eng::Camera&);
    };
    const Case cases[] = {
        {"camera disabled", [](eng::Engine&, eng::Camera& c) { c.setEnabled(false); }},
        {"camera object inactive", [](eng::Engine&, eng::Camera& c) { c.gameObject()->setActive(false); }},
        {"camera destroyed", [](eng::Engine& e, eng::Camera& c) { e.destroy(c.gameObject()); }},
    };
    for (const Case& test : cases) {
        // Each case gets its own engine and camera, since the loss of a camera would spoil the
        // scene for the next one.
        eng::Engine field;
        auto* eye = field.createObject("Main Camera");
        eye->setTag("MainCamera");
        eye->setLocalPosition({0, 0, -10});
        auto* camera = eye->addComponent<eng::Camera>();
        camera->orthographicSize = 1;
        auto* unit = field.createObject("Unit");
        unit->setLocalPosition({0.4f, 0.2f, 0});
        auto* widget = field.createObject("HpBar");
        const eng::Ref<eng::SceneObject> widgetRef = widget->ref();
        widget->addComponent<eng::UiRect>();
        widget->addComponent<csMyFollowUI>()->mTarget = unit->ref();
        // Five frames without movement bring the follower to rest, so the loss has to be noticed
        // from that state. After the next step, widget may no longer be used and only widgetRef is
        // asked.
        for (int frame = 0; frame < 5; ++frame)
            field.step(kFrame);
        ASSERT_TRUE(widgetRef) << test.what;
        EXPECT_EQ(widget->position(), (eng::Vec3{0.4f, 0.2f, 0})) << test.what;
        test.loseCamera(field, *camera);
        field.step(kFrame);
        EXPECT_FALSE(widgetRef) << test.what;
    }
}

// A new target takes over at the next frame, also where it stands at the old one's place.
TEST_F(ScreenWidgetTest, FollowWidgetFollowsANewTargetFromTheNextFrame) {
    auto* first = engine.createObject("First");
    first->setLocalPosition({0.4f, 0.2f, 0});
    auto* widget = engine.createObject("HpBar");
    widget->addComponent<eng::UiRect>();
    auto* back = engine.createObject("Back", widget);
    auto* follow = widget->addComponent<csMyFollowUI>();
    follow->mTarget = first->ref();
    std::vector<bool> changes;
    follow->onChange = [&](bool visible) { changes.push_back(visible); };
    Frame();
    Frame();
    auto* offScreen = engine.createObject("OffScreen");
    offScreen->setLocalPosition({5, 0, 0});
    follow->mTarget = offScreen->ref();
    Frame();
    EXPECT_FALSE(back->activeSelf());
    auto* same = engine.createObject("SamePlace");
    same->setLocalPosition({0.4f, 0.2f, 0});
    // The target is replaced before offScreen is destroyed. Were the old target still set when the
    // frame runs, the widget would go along with it.
    follow->mTarget = same->ref();
    engine.destroy(offScreen);
    Frame();
    EXPECT_TRUE(back->activeSelf());
    // Standing at the first target's place can't show which target is being followed, so the new
    // one moves away and the widget has to go with it.
    same->setLocalPosition({-0.3f, 0.1f, 0});
    Frame();
    EXPECT_EQ(widget->position(), (eng::Vec3{-0.3f, 0.1f, 0}));
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST_F(ScreenWidgetTest, WhiteUnderlayShowsTheLostPartAndLetsTheBarCatchUpAfterAHeal) {
    auto* object = engine.createObject("HpBar");
    auto* hp = engine.createObject("Fill", object)->addComponent<eng::Image>();
    auto* white = engine.createObject("White", object)->addComponent<eng::Image>();
    auto* underlay = object->addComponent<csHpBarWhite>();
    underlay->mHpSprite = hp;
    underlay->mWhiteSprite = white;
    hp->setFillAmount(0.8f);

    // A loss takes effect at once on both images: the ratio falls from 0.8 to 0.5 and the white
    // one is switched on.
    csHpBarFill::SetRatio(*hp, underlay, 0.5f);
    EXPECT_FLOAT_EQ(hp->fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(white->fillAmount(), 0.5f);
    EXPECT_TRUE(white->gameObject()->activeSelf());

    // On a heal only the white image jumps to the new ratio of 0.7, while the bar waits at 0.5
    // until Hide brings it up.
    csHpBarFill::SetRatio(*hp, underlay, 0.7f);
    EXPECT_FLOAT_EQ(white->fillAmount(), 0.7f);
    EXPECT_FLOAT_EQ(hp->fillAmount(), 0.5f);
    // Called by name to end the wait at once, with no time passing. It fills the bar to the white
    // image's 0.7, switches that image off and clears the heal flag.
    underlay->callMethod("Hide");
    EXPECT_FLOAT_EQ(hp->fillAmount(), 0.7f);
    EXPECT_FALSE(white->gameObject()->activeSelf());
    EXPECT_FALSE(underlay->mIsHpAdd);
}

struct RelayCase {
    bool clearFirst;
    std::vector<std::string> heard;
};

TEST_F(ScreenWidgetTest, AnimationRelayPassesTheFirstTagThenItsTag) {
    // With the flag set, the first tag is used up by the first event and mTag follows. Without it
    // the first tag stays and mTag is never reached in these three events.
    const RelayCase cases[] = {{true, {"Start", "Next", "Next"}}, {false, {"Start", "Start", "Start"}}};
    for (const auto& c : cases) {
        // A new receiver for each case, so the tags of one don't add to the next.
        auto* receiver = engine.createObject("Receiver")->addComponent<Receiver>();
        auto* relay = engine.createObject("Relay")->addComponent<csAnimationReceiver>();
        relay->mListener = receiver;
        relay->mFirstTag = "Start";
        relay->mTag = "Next";
        relay->mIsAnimationEnd_Init_FirstTag = c.clearFirst;
        for (int i = 0; i < 3; ++i)
            relay->callMethod("AnimationEventType");
        EXPECT_EQ(receiver->tags, c.heard);
    }

    // With info the tag goes with it and the first tag waits; the key form always clears it.
    auto* receiver = engine.createObject("Receiver")->addComponent<Receiver>();
    auto* relay = engine.createObject("Relay")->addComponent<csAnimationReceiver>();
    relay->mListener = receiver;
    relay->mTag = "SettingValue";
    relay->mFirstTag = "First";
    relay->mIsAnimationEnd_Init_FirstTag = false;
    relay->mInfo = {{"RESULT", "3"}};
    // A filled mInfo takes precedence over the first tag, so SettingValue goes out although First
    // is set. Once the info is cleared, First is still there for the next event.
    relay->AnimationEventType();
    relay->mInfo.clear();
    // Two calls with the same key send different tags: the first uses up First, the second passes
    // the key. This happens although the clearing flag is false.
    relay->callMethodText("AnimationEventTypeKey", "Key");
    relay->callMethodText("AnimationEventTypeKey", "Key");
    EXPECT_EQ(receiver->tags, (std::vector<std::string>{"SettingValue", "First", "Key"}));
    EXPECT_EQ(receiver->infos[0].at("RESULT"), "3");

    // No receiver: nothing, and nothing breaks.
    relay->mListener = {};
    relay->AnimationEventType();
    EXPECT_EQ(receiver->tags.size(), 3u);
}

TEST_F(ScreenWidgetTest, PointerEventsAndSoundsGoWhereTheirRelaysSend) {
    auto* receiver = engine.createObject("Receiver")->addComponent<Receiver>();
    auto* trigger = engine.createObject("Trigger")->addComponent<csMyEventTrigger>();
    trigger->mEventReceiver = receiver;
    trigger->OnPointerDown({});
    trigger->OnSelect();
    // A pointer event arrives with its pointer data, a selection as a bare tag, each named after
    // the handler that sent it.
    EXPECT_EQ(receiver->tags, (std::vector<std::string>{"pointer OnPointerDown", "OnSelect"}));

    auto* sound = engine.createObject("Sound")->addComponent<csAnimationSound>();
    sound->mSoundKey = {"Sound_A", "Sound_B"};
    // One call more than there are keys. Four calls in all give three sounds, so the third plays
    // nothing: the index stops at the end and starts over only through ResetIndex.
    for (int i = 0; i < 3; ++i)
        sound->callMethod("SoundPlayAnimation");
    sound->ResetIndex();
    sound->SoundPlayAnimation();
    EXPECT_EQ(engine.audio().played(), (std::vector<std::string>{"Sound_A", "Sound_B", "Sound_A"}));
}

TEST_F(ScreenWidgetTest, TimedDestroyersRemoveTheirObjectsAfterTheirDelay) {
    auto* timed = engine.createObject("Effect");
    const eng::Ref<eng::SceneObject> timedRef = timed->ref();
    // Switched off before the component is added, so its delay can't begin yet. The full second
    // that follows is twice the delay and still leaves the object in place.
    timed->setActive(false);
    timed->addComponent<csTimeDestroyer>()->mDuration = 0.5f;
    auto* atOnce = engine.createObject("Spark");
    const eng::Ref<eng::SceneObject> atOnceRef = atOnce->ref();
    atOnce->addComponent<csTimerDestroy>();
    Seconds(1); // an inactive destroyer waits for its activation
    EXPECT_TRUE(timedRef);
    EXPECT_FALSE(atOnceRef);

    timed->setActive(true);
    // Counted from the activation: 0.45 s is short of the 0.5 s delay, and 0.1 s more is past it.
    Seconds(0.45f);
    EXPECT_TRUE(timedRef);
    Seconds(0.1f);
    EXPECT_FALSE(timedRef);

    auto* parent = engine.createObject("Popup");

    const eng::Ref<eng::SceneObject> parentRef = parent->ref();
    auto* child = engine.createObject("Clip", parent);
    child->addComponent<csAnimationDestroy>()->mParentObj = parent->ref();
    // The parent is gone as soon as the call returns, without a frame, and the clip that asked for
    // it goes with it. Neither pointer may be used afterwards.
    child->getComponent<csAnimationDestroy>()->callMethod("DestroyObject");
    EXPECT_FALSE(parentRef);
}

TEST_F(ScreenWidgetTest, ThreePieceScrollerRotatesItsRolesAndHalvesTheSpeedDownItsChain) {
    auto* root = engine.createObject("Scroller");
    auto* scroller = root->addComponent<csBackGroundScrolling>();
    for (int i = 0; i < 3; ++i) {
        auto* piece = engine.createObject("Bg_" + std::to_string(i), root);
        piece->setLocalPosition({static_cast<float>(i) * 10, 0, 0});
        scroller->m1stBg.push_back(piece->ref());
    }
    scroller->m1stPos = {-10, 0, 0};
    scroller->m2ndPos = {0, 0, 0};
    scroller->m3rdPos = {10, 0, 0};
    scroller->mChangePos = {20, 0, 0};
    scroller->mSpeed = 60;
    // Index of the piece in the first, second and third role after each turn. The piece in the
    // first role moves to the third and the others move up, so after three turns the order is 0,
    // 1, 2 again.
    const int expected[][3] = {{1, 2, 0}, {2, 0, 1}, {0, 1, 2}};
    for (const auto& roles : expected) {
        // Waits for the turn instead of counting on an exact frame; the limit of 60 makes a
        // scroller that never turns fail the checks below rather than hang the run.
        for (int i = 0; i < 60 && scroller->m3rdIndex != roles[2]; ++i)
            Frame();
        EXPECT_EQ(scroller->m1stIndex, roles[0]);
        EXPECT_EQ(scroller->m2ndIndex, roles[1]);
        EXPECT_EQ(scroller->m3rdIndex, roles[2]);
    }

    std::vector<csBackGroundScrolling*> layers;
    for (int i = 0; i < 3; ++i)
        layers.push_back(
            engine.createObject("Layer_" + std::to_string(i))->addComponent<csBackGroundScrolling>());
    for (auto* layer : layers)
        scroller->mBgControllerList.push_back(layer);
    // The first layer's speed is the source: 2 is passed on as 1 and then as 0.5. The scroller's
    // own speed plays no part in it.
    layers[0]->SetSpeed(2);
    scroller->SetSpeed(0); // a stopped scroller still passes its chain down, without error
    Frame();
    EXPECT_EQ(layers[1]->GetSpeed(), 1);
    EXPECT_EQ(layers[2]->GetSpeed(), 0.5f);
}

TEST_F(ScreenWidgetTest, CloudsDriftLeftAndReEnterOnTheRight) {
    auto* sky = engine.createObject("Clouds");
    auto* drift = sky->addComponent<csMainCloudMove>();
    auto* cloud = engine.createObject("Cloud", sky);
    // Placed just short of the left end, so a single frame carries the cloud over. It comes back
    // at x 17 with its height unchanged.
    cloud->setLocalPosition({-16.95f, 1.5f, 0});
    drift->mCloudObj_2.push_back(cloud->ref());
    Frame();
    EXPECT_EQ(cloud->localPosition(), (eng::Vec3{17, 1.5f, 0}));
    Seconds(1);
    // Two units in a second. One frame moves a cloud by 0.033, so the tolerance allows for a frame
    // more or less.
    EXPECT_NEAR(cloud->localPosition().x, 15, 0.05f);
}

TEST_F(ScreenWidgetTest, CoinFliesToItsPointAndVanishes) {
    auto* coin = engine.createObject("Coin");
    const eng::Ref<eng::SceneObject> coinRef = coin->ref();
    auto* move = coin->addComponent<csCoinMove>();
    // One unit to the right of the goal at the same height, which makes the flight length known
    // whatever the goal is.
    coin->setLocalPosition({move->mGoalPos.x + 1, move->mGoalPos.y, 0});
    Seconds(0.3f);
    EXPECT_TRUE(coinRef);
    // The flight starts 0.3 s in; one unit at ten a second takes about 0.1 s.
    Seconds(0.05f);
    EXPECT_TRUE(coinRef);
    // In flight the depth is set from the height, although the coin started at z 0.
    EXPECT_EQ(coin->position().z, coin->position().y);
    Seconds(0.1f);
    EXPECT_FALSE(coinRef);
}

TEST_F(ScreenWidgetTest, ItemBoxVanishesThreeSecondsInWhetherOrNotItHasArrived) {
    auto* idle = engine.createObject("Box");
    const eng::Ref<eng::SceneObject> idleRef = idle->ref();
    idle->addComponent<csItemBoxMove>();
    auto* released = engine.createObject("Box2");
    const eng::Ref<eng::SceneObject> releasedRef = released->ref();
    auto* box = released->addComponent<csItemBoxMove>();
    box->mCollider = released->addComponent<eng::CircleCollider2D>();
    // Far too distant to reach in the time left, so the box can only vanish because its time is
    // up.
    box->mGoalPos = {100, 0, 0};
    Seconds(2.9f);
    // At that speed 2.5 s are enough for five units and 2.9 s would give 5.8, so the box has
    // stopped at -5.
    EXPECT_EQ(idle->localPosition(), (eng::Vec3{-5, 0, 0})); // drifted there at 2 a second
    box->Move();
    // The collider goes off within Move itself, before any frame runs.
    EXPECT_FALSE(box->mCollider->enabled());
    // This brings the time to 2.95 s, just before the limit; the next wait ends at 3.05 s, just
    // after it.
    Seconds(0.05f);
    EXPECT_TRUE(idleRef);
    Seconds(0.1f);
    EXPECT_FALSE(idleRef);
    EXPECT_FALSE(releasedRef);
}

TEST_F(ScreenWidgetTest, TouchesLeavePanelsAtTheStoredPoint) {
    // Supplies the panel under the path the component asks for, as a bare object below the given
    // parent, so that panels can be counted as children.
    engine.registerTemplate("Prefabs/TouchPanel", [](eng::Engine& e, eng::SceneObject* parent) {
        return e.createObject("TouchPanel", parent);
    });
    auto* holder = engine.createObject("TouchPoint");
    auto* touch = holder->addComponent<csTouchPoint>();
    touch->mParentObj = holder->ref();
    touch->mCam = engine.find("Main Camera")->ref();
    auto panels = [&] { return holder->childCount(); };

    engine.input().queuePointerDown({100, 200});
    Frame();
    engine.input().queuePointerUp({100, 200});
    Frame();
    engine.input().queuePointerDown({300, 400});
    Frame();
    engine.input().queuePointerUp({300, 400});
    Seconds(0.2f);
    ASSERT_EQ(panels(), 2);
    for (auto* panel : holder->children())
        EXPECT_EQ(panel->localPosition(), (eng::Vec3{300, 400, 0}));
    // The holder itself has been moved to the camera's position.
    EXPECT_EQ(holder->position(), (eng::Vec3{0, 0, -10}));

    // A second finger while one is down leaves none.
    engine.input().queuePointerDown({10, 10}, 0);
    Frame();
    engine.input().queuePointerDown({20, 20}, 1);
    Seconds(0.2f);
    // One more than before and not two: the first finger's panel is the third.
    EXPECT_EQ(panels(), 3);
}

} // namespace
