#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

/// Local notifications by id (0 to 39 chests, 500 the dove, 600 the hot time). This game forwards
/// none of them to the platform: registering reads the "IsPushOn" preference and schedules nothing,
/// cancelling does nothing. The latest calls are kept in `mRequests`, the form a platform service
/// would be handed. One per run, on the kept scene object "LocalPushManager".
class csLocalPushManager : public eng::Component {
public:
    /// One call as it was made: "RegistPush", "ClearPush" or "ClearPushAll".
    struct Request {
        std::string call;
        std::string title;
        std::string message;
        float delaySeconds = 0;
        int id = 0;
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> mRequests;

    static csLocalPushManager* GetInstance();
    void CustomInit() {}
    void ResumeInGame() {}

    /// Schedules nothing; `delaySeconds` from now.
    void RegistPush(const std::string& title, const std::string& message, float delaySeconds, int id);
    void ClearPush(int id);
    void ClearPushAll();

    void onApplicationPause(bool paused) override;

private:
    void Keep(Request request);
};
