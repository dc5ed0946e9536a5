#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The "MOVING" caption on a scene-change cover: it adds a dot every 0.2 s and, after `mMaxCount`
/// dots, tells its owner "MoveMap". A story scene's caption keeps cycling (and telling) while the
/// cover shows; any other stops after telling once.
class csLoadingController : public eng::Component {
public:
    int mMaxCount = 10;
    int mCurrentCount = 0;
    eng::Ref<eng::Label> mLoadingLabel;
    eng::Ref<csEventReceiver> mListener;
    bool mIsStoryScene = false;

    csLoadingController();

    /// Arms the dot timer unless it is still pending; the count goes on from where it stood.
    void onEnable() override;
    /// One firing of the "Loading" timer.
    void Loading();
};
