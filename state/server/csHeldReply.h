#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "state/server/csZavikHttpManager.h"

/// A reply of the game server asked for ahead of the step that reads it. Whichever comes second,
/// the reply or the step's reader, runs the reader, so a step reads its reply in its own turn
/// however the replies of requests sent together come in. A reply is read once; one that nobody
/// takes is dropped with the holder. Made by `csRequestsAhead`.
class csHeldReply {
public:
    using JSONObject = Raradivav::JSON::JSONObject;
    using Status = csZavikHttpManager::ResponseStatus;
    using Reader = csZavikHttpManager::HttpResponser;
    /// A builder of the game-server client, given the callback to send with.
    using Send = std::function<void(Reader)>;

    /// `name` ("event/getEventState") names the request in the log.
    explicit csHeldReply(std::string name) : mName(std::move(name)) {}

    /// Reads what `held` holds with the reader, or, with nothing held, sends the request through
    /// `send` with the reader as its callback.
    static void TakeOrAsk(const std::shared_ptr<csHeldReply>& held, const Send& send, Reader reader);

    /// Reads the reply at once when it is in, else as soon as it comes. A second reader is ignored.
    void Take(Reader reader);
    /// The reply is in and nobody has read it yet.
    bool Waiting() const { return mArrived && !mRead; }
    /// A reader has taken it (it may still wait for the reply).
    bool Taken() const { return mRead || static_cast<bool>(mReader); }
    void Arrive(JSONObject& reply, Status status);

private:
    std::string mName;
    bool mArrived = false;
    bool mRead = false;
    JSONObject mReply;
    Status mStatus = csZavikHttpManager::ResponseStatus_Client_Error;
    Reader mReader;
};

/// Requests asked for ahead of their steps, at most `atOnce` of them in flight: the others go out
/// in the order asked as replies come in. The game server counts the connections of one address,
/// and two games on one machine share them. Dropping the last handle sends no more of them, and a
/// reply let go of before its request went out is not asked for.
class csRequestsAhead : public std::enable_shared_from_this<csRequestsAhead> {
public:
    explicit csRequestsAhead(int atOnce) : mAtOnce(atOnce < 1 ? 1 : atOnce) {}

    /// Holds the reply of the request `send` sends, now when there is room, else later.
    std::shared_ptr<csHeldReply> Ask(std::string name, csHeldReply::Send send);
    int InFlight() const { return mInFlight; }

private:
    void SendWhileRoom();

    int mAtOnce;
    int mInFlight = 0;
    std::deque<std::pair<std::shared_ptr<csHeldReply>, csHeldReply::Send>> mWaiting;
};
