#include "state/server/csHeldReply.h"

#include <exception>

#include "core/logging/Debug.h"

void csHeldReply::TakeOrAsk(const std::shared_ptr<csHeldReply>& held, const Send& send, Reader reader) {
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

std::shared_ptr<csHeldReply> csRequestsAhead::Ask(std::string name, csHeldReply::Send send) {
    auto held = std::make_shared<csHeldReply>(std::move(name));
    mWaiting.emplace_back(held, std::move(send));
    SendWhileRoom();
    return held;
}

void csRequestsAhead::SendWhileRoom() {
    while (mInFlight < mAtOnce && !mWaiting.empty()) {
        auto [held, send] = std::move(mWaiting.front());
        mWaiting.pop_front();
        // Nobody holds it and no reader waits for it: not worth a request.
        if (held.use_count() == 1 && !held->Taken()) continue;
        ++mInFlight;
        std::weak_ptr<csRequestsAhead> self = weak_from_this();
        // The request keeps its holder alive until the reply is in, whoever else still wants it.
        send([held, self](csHeldReply::JSONObject& reply, csHeldReply::Status status) {
            held->Arrive(reply, status);
            if (auto ahead = self.lock()) {
                --ahead->mInFlight;
                ahead->SendWhileRoom();
            }
        });
    }
}
