/*
 * Keeps one connection to the log viewer for the run and feeds it from a bounded queue. Any thread
 * may queue a record; a per-frame routine takes the oldest one, frames it and sends it, one send
 * at a time. A second routine makes the single connection attempt after a delay. Both routines
 * hold only weak references, so they never keep the manager alive.
 */
#include "core/logging/MClientSocketManager.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include "core/logging/MLogData.h"
#include "core/logging/MRoutineRealtime.h"
#include "core/logging/MRoutiner.h"
#include "engine/Engine.h"

namespace {
struct Shared {
    std::mutex syncRoot;
    std::string ip;
    int port = MClientSocketManager::kDefaultPort;
    std::shared_ptr<MClientSocketManager> instance;
};
Shared& shared() {
    return eng::Engine::current().runScoped<Shared>();
}
} // namespace

std::string& MClientSocketManager::ip() {
    return shared().ip;
}
int& MClientSocketManager::port() {
    return shared().port;
}

std::shared_ptr<MClientSocketManager> MClientSocketManager::GetInstance() {
    auto& s = shared();
    std::lock_guard lock(s.syncRoot);
    if (!s.instance) {
        // Starting is a separate step because weak_from_this gives a usable pointer only once a
        // shared_ptr owns the object.
        s.instance = std::make_shared<MClientSocketManager>();
        s.instance->start();
    }
    return s.instance;
}

std::string MClientSocketManager::GetHostEntry() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return {};
    addrinfo hints{};
    // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

std::vector<std::uint8_t> MClientSocketManager::Frame(const std::vector<std::uint8_t>& body) {
    // The length counts the body alone, without its own four bytes: a body of 300 bytes is
    // prefixed with 44, 1, 0, 0.
    const auto n = std::uint32_t(body.size());
    std::vector<std::uint8_t> frame(4 + body.size());
    for (int i = 0; i < 4; ++i)
        frame[std::size_t(i)] = std::uint8_t(n >> (8 * i));
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

MClientSocketManager::~MClientSocketManager() {
    if (mSending) mSending->Stop();
    if (mConnecting) mConnecting->Stop();
    _socket.close();
}

void MClientSocketManager::start() {
    // The address is copied once here, so ip() and port() must be set before the first
    // GetInstance; later changes do not reach this connection.
    mIp = shared().ip;
    mPort = shared().port;
    mConsole = &eng::Engine::current().console();
    std::weak_ptr<MClientSocketManager> weak = weak_from_this();
    // The weak pointer is passed as a parameter and not captured, because a parameter is copied
    // into the coroutine's frame while captures would die with the lambda.
    auto connecting = [](std::weak_ptr<MClientSocketManager> w) -> eng::Routine {
        co_await MRoutineRealtime::Create(3.0f)->Wait();
        if (auto self = w.lock()) self->connect();
    };
    auto sending = [](std::weak_ptr<MClientSocketManager> w) -> eng::Routine {
        for (;;) {
            // The strong reference ends with this if statement, before the wait, so the manager
            // can be destroyed between frames.
            if (auto self = w.lock())
                self->sendNext();
            else
                co_return;
            co_await eng::nextFrame();
        }
    };
    mConnecting = MRoutiner::StartRoutine(connecting(weak));
    mSending = MRoutiner::StartRoutine(sending(weak));
}

void MClientSocketManager::connect() {
    const std::string address = mIp + ":" + std::to_string(mPort);
    eng::Console* console = mConsole;
    // The callback captures the console and the address by value and so does not depend on the
    // manager.
    _socket.connectAsync(mIp, mPort, [console, address](bool ok, const std::string&) {
        if (!ok)
            console->log(eng::LogType::Warning,
                         "[MLogSocketWriter] SocketException : can not connect to " + address);
    });
}

void MClientSocketManager::sendNext() {
    if (!_socket.connected() || _isSocketWorking) return;
    std::shared_ptr<const MLogData> record;
    {
        // The lock covers only the queue access; turning the record into bytes happens after it is
        // released, so writers on other threads do not wait for that.
        std::lock_guard lock(mQueueMutex);
        if (_sendLogDataQueue.empty()) return;
        record = std::move(_sendLogDataQueue.front());
        _sendLogDataQueue.pop_front();
    }
    _isSocketWorking = true;
    // The flag is cleared whatever the result. The record has already left the queue, so a failed
    // send is not repeated.
    _socket.sendAsync(Frame(record->ToBytes()), [this](bool) { _isSocketWorking = false; });
}

void MClientSocketManager::Write(std::shared_ptr<const MLogData> record) {
    std::lock_guard lock(mQueueMutex);
    _sendLogDataQueue.push_back(std::move(record));
    // Record 1001 pushes out the oldest one and raises the dropped count by one.
    while (_sendLogDataQueue.size() > kMaxQueued) {
        _sendLogDataQueue.pop_front();
        ++mDropped;
    }
}

std::size_t MClientSocketManager::queuedCount() {
    std::lock_guard lock(mQueueMutex);
    return _sendLogDataQueue.size();
}
