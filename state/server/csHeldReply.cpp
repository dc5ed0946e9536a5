#include "state/server/csHeldReply.h"

#include <exception>

#include "core/logging/Debug.h"

std::shared_ptr<csHeldReply> csHeldReply::Ask(std::string name, const std::function<void(Reader)>& send) {
    std::shared_ptr<csHeldReply> held(new csHeldReply(std::move(name)));
    // The request keeps the holder alive until its reply is in, whoever else still wants it.
    send([held](JSONObject& reply, Status status) { held->Arrive(reply, status); });
    return held;
}

void csHeldReply::TakeOrAsk(const std::shared_ptr<csHeldReply>& held, const std::function<void(Reader)>& send,
                            Reader reader) {
    if (held)
        held->Take(std::move(reader));
    else
        send(std::move(reader));
}

void csHeldReply::Arrive(JSONObject& reply, Status status) {
    if (mArrived) return;
    mArrived = true;
    if (mReader) {
        // The step is already waiting: it reads inside the request's own callback, as if it had
        // sent the request itself.
        mRead = true;
        Reader reader = std::move(mReader);
        mReader = {};
        reader(reply, status);
        return;
    }
    mReply = std::move(reply);
    mStatus = status;
}

void csHeldReply::Take(Reader reader) {
    if (mRead || mReader) return;
    if (!mArrived) {
        mReader = std::move(reader);
        return;
    }
    mRead = true;
    JSONObject reply = std::move(mReply);
    if (!reader) return;
    // The same guard as the request's own callback: a reader that trips over a reply ends that
    // reply's handling only, not the step that took it.
    try {
        reader(reply, mStatus);
    } catch (const std::exception& e) {
        Debug::LogError("에러 " + mName + " : " + e.what());
    }
}
