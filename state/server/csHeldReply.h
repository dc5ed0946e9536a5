#pragma once
#include <functional>
#include <memory>
#include <string>

#include "state/server/csZavikHttpManager.h"

/// A reply of the game server asked for ahead of the step that reads it. Whichever comes second,
/// the reply or the step's reader, runs the reader, so a step reads its reply in its own turn
/// however the replies of requests sent together come in. A reply is read once; one that nobody
/// takes is dropped with the holder.
class csHeldReply {
public:
    using JSONObject = Raradivav::JSON::JSONObject;
    using Status = csZavikHttpManager::ResponseStatus;
    using Reader = csZavikHttpManager::HttpResponser;

    /// Sends a request now through `send` (a builder of the game-server client, given the callback
    /// to send with) and holds its reply. `name` ("event/getEventState") names it in the log.
    static std::shared_ptr<csHeldReply> Ask(std::string name, const std::function<void(Reader)>& send);

    /// Reads what `held` holds with the reader, or, with nothing held, sends the request through
    /// `send` with the reader as its callback.
    static void TakeOrAsk(const std::shared_ptr<csHeldReply>& held, const std::function<void(Reader)>& send,
                          Reader reader);

    /// Reads the reply at once when it is in, else as soon as it comes. A second reader is ignored.
    void Take(Reader reader);
    /// The reply is in and nobody has read it yet.
    bool Waiting() const { return mArrived && !mRead; }

private:
    explicit csHeldReply(std::string name) : mName(std::move(name)) {}
    void Arrive(JSONObject& reply, Status status);

    std::string mName;
    bool mArrived = false;
    bool mRead = false;
    JSONObject mReply;
    Status mStatus = csZavikHttpManager::ResponseStatus_Client_Error;
    Reader mReader;
};
