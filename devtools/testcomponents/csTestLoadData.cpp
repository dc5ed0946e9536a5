#include "devtools/testcomponents/csTestLoadData.h"

#include <memory>

#include "core/settings/csStaticGameSetting.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "state/server/csZavikHttpManager.h"

void csTestLoadData::start() {
    startRoutine(CloudLoad());
}

eng::Routine csTestLoadData::CloudLoad() {
    // The request speaks for the signed-in player: their own id and access token, never a fixed
    // test account, and only to the game server this run talks to.
    if (!csZavikHttpManager::HasPlayerAccessToken()) co_return;
    auto request = eng::HttpRequest::postForm(csStaticGameSetting::ServerBase() + kCloudLoadPath,
                                              {{"uid", csZavikHttpManager::GetUId()}});
    for (auto& [name, value] : csZavikHttpManager::CreateZavikHttpHeader({"accesstoken"}))
        request.setHeader(name, value);
    request.setTimeout(csStaticGameSetting::Settings().requestTimeoutSeconds);
    std::shared_ptr<eng::HttpOperation> op = engine().http().send(std::move(request));
    co_await std::shared_ptr<eng::AsyncOperation>(op);
    const std::string reply = op->response.body; // read, and nothing more is done with it
    (void)reply;
}
