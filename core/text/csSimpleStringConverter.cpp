/*
 * Looks the key up afresh on each refresh, and leaves things alone without a label.
 */
#include "core/text/csSimpleStringConverter.h"

#include "core/text/LO.h"
#include "engine/SceneObject.h"

void csSimpleStringConverter::RefreshState() {
    if (!mText) mText = gameObject()->getComponent<eng::Label>();
    if (auto* label = mText.get()) label->text = LO::String(mStringKey);
}
