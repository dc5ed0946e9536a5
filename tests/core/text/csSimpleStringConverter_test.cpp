/*
 * Checks that a converter writes its key's text into a label when it is enabled and again on
 * RefreshState. It uses the label on its own object unless mText names another, and does nothing
 * when there is none.
 */
#include <gtest/gtest.h>

#include "core/assets/csTableInfoManager.h"
#include "core/text/LO.h"
#include "core/text/csSimpleStringConverter.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

TEST(csSimpleStringConverter, ShowsTheKeysTextOnItsOwnLabelWhenEnabled) {
    eng::Engine engine;
    csTableInfoManager::GetInstance()->LoadDataFromServer([](bool) {});
    auto* object = engine.createObject("Caption");
    // The label is added before the converter, which looks for it and fills it as soon as it is
    // added.
    auto* label = object->addComponent<eng::Label>("template text");
    auto* converter = object->addComponent<csSimpleStringConverter>("Text_1_61");
    EXPECT_EQ(label->text, "No");
    EXPECT_EQ(converter->mText.get(), label);

    label->text = "changed";
    // Switching the object off and on enables the converter again, which overwrites the changed
    // text.
    object->setActive(false);
    object->setActive(true);
    EXPECT_EQ(label->text, "No");

    // A key without a text shows the key; another label can be named.
    auto* other = engine.createObject("Other")->addComponent<eng::Label>();
    // From here the converter writes to the other object, so the first label must keep its text.
    converter->mText = other;
    converter->mStringKey = "Text_Missing";
    converter->RefreshState();
    EXPECT_EQ(other->text, "Text_Missing");
    EXPECT_EQ(label->text, "No");
}

TEST(csSimpleStringConverter, AnObjectWithoutALabelIsLeftAlone) {
    eng::Engine engine;
    auto* object = engine.createObject("Bare");
    auto* converter = object->addComponent<csSimpleStringConverter>("Text_1_60");
    converter->RefreshState();
    EXPECT_FALSE(converter->mText);
}
