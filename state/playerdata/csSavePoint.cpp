/*
 * Counts the nested save points of a run and sends one upload when the outermost closes. The asks
 * all go through `Join`, which marks the upload as wanted and queues the handler; the destructor
 * that brings the depth to zero picks the kind of upload.
 */
#include "state/playerdata/csSavePoint.h"

#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "state/playerdata/csDataReadWriteManager.h"

namespace {

struct Open {
    int depth = 0;
    bool wanted = false;
    bool anyScene = false;
    std::vector<csSavePoint::Handler> handlers;
};

Open& State() {
    return eng::Engine::current().runScoped<Open>();
}

} // namespace

csSavePoint::csSavePoint() {
    ++State().depth;
}

csSavePoint::~csSavePoint() {
    Open& open = State();
    // An ask made at depth 2 waits: the inner close leaves 1 and returns, the outer one reaches 0
    // and sends.
    if (--open.depth > 0 || !open.wanted) return;
    // The shared state is reset before the store is called, so a save point opened during that
    // call starts fresh.
    open.wanted = false;
    const bool anyScene = std::exchange(open.anyScene, false);
    auto handlers = std::move(open.handlers);
    open.handlers.clear();
    auto* store = csDataReadWriteManager::GetInstance();
    csDataReadWriteManager::FlushEventHandler answered([handlers] {
        for (const auto& handler : handlers)
            handler();
    });
    if (anyScene)
        store->UploadWholeNow(std::move(answered));
    else if (handlers.empty())
        store->SaveDataAll_Server();
    else
        store->SaveDataAll_Server(std::move(answered));
}

void csSavePoint::UploadWhole(Handler handler) {
    Join(std::move(handler));
}

void csSavePoint::UploadWholeInAnyScene(Handler handler) {
    State().anyScene = true;
    Join(std::move(handler));
}

bool csSavePoint::IsOpen() {
    return State().depth > 0;
}

void csSavePoint::Join(Handler handler) {
    Open& open = State();
    open.wanted = true;
    if (handler) open.handlers.push_back(std::move(handler));
}
