/*
 * Runs one TCP connection on a thread owned by the client and hands its results back to whichever
 * thread calls poll. connectAsync starts run, which connects and then loops, sending what
 * sendAsync put in mPending and discarding what arrives. Outcomes go into mEvents, and poll takes
 * them out and runs the callbacks. mMutex guards both queues, while mStop and a byte written to
 * the mWake pipe get the network thread out of its wait. close joins that thread before the pipe
 * goes away.
 */
#include "engine/TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/Engine.h"

namespace eng {

void TcpClients::add(TcpClient* client) {
    mClients.push_back(client);
}

// During a poll the slot is only set to null, because erasing would shift the indices the loop is
// walking; poll erases the holes once it is done.
void TcpClients::remove(TcpClient* client) {
    for (auto& c : mClients)
        if (c == client) c = nullptr;
    mHoles = true;
    if (!mPolling) std::erase(mClients, nullptr);
}

void TcpClients::poll() {
    mPolling = true;
    // The size is read again each round, so a client added by a callback is polled in this same
    // pass, and indexing survives the vector growing.
    for (std::size_t i = 0; i < mClients.size(); ++i)
        if (mClients[i]) mClients[i]->poll();
    mPolling = false;
    if (mHoles) {
        mHoles = false;
        std::erase(mClients, nullptr);
    }
}

TcpClient::TcpClient() {
    if (auto* engine = Engine::currentOrNull()) {
        mOwner = engine->tcpClients();
        if (auto owner = mOwner.lock()) owner->add(this);
    }
}

// A poll still on the stack holds its own copy of mAlive and learns from it that the client is
// gone.
TcpClient::~TcpClient() {
    *mAlive = false;
    close();
    if (auto owner = mOwner.lock()) owner->remove(this);
}

void TcpClient::connectAsync(const std::string& ip, int port, ConnectDone done, double timeoutSeconds) {
    // A client starts its thread once: the thread stays joinable even after a failed connect, and
    // mClosing is never reset.
    if (mThread.joinable() || mClosing) return;
    mConnectDone = std::move(done);
    if (::pipe(mWake) != 0) {
        post({Event::Kind::Connect, false, std::strerror(errno), {}});
        return;
    }
    mThread = std::thread(&TcpClient::run, this, ip, port, timeoutSeconds);
}

// mStop is tested under the lock that failPending takes, and it is set before failPending runs. A
// send therefore either gets into the queue in time to be drained or is refused here, and its done
// is never lost.
void TcpClient::sendAsync(std::vector<std::uint8_t> bytes, SendDone done) {
    {
        std::lock_guard lock(mMutex);
        if (!mStop) {
            mPending.push_back({std::move(bytes), 0, std::move(done)});
            done = nullptr;
        }
    }
    if (done) post({Event::Kind::Sent, false, {}, std::move(done)});
    wake();
}

void TcpClient::post(Event event) {
    std::lock_guard lock(mMutex);
    mEvents.push_back(std::move(event));
}

void TcpClient::poll() {
    {
        std::lock_guard lock(mMutex);
        if (mEvents.empty()) return;
        // Swapping lets the callbacks run without the lock, which they need since sendAsync and
        // post take it themselves.
        mDelivering.swap(mEvents);
    }
    // A callback may close this client (what was taken is still told, in order) or destroy it
    // (then nothing more is).
    const auto alive = mAlive;
    // The alive flag is tested before mDelivering, which is a member and gone if the last callback
    // destroyed the client.
    for (std::size_t i = 0; *alive && i < mDelivering.size(); ++i) {
        // Taken out of the list first: it goes if the callback destroys us.
        Event e = std::move(mDelivering[i]);
        switch (e.kind) {
        case Event::Kind::Connect: {
            // If close came before this event was delivered, the callback still hears the result
            // but the client does not count as connected.
            mConnected = e.ok && !mClosing;
            auto done = std::move(mConnectDone);
            mConnectDone = nullptr;
            if (done) done(e.ok, e.text);
            break;
        }
        case Event::Kind::Sent:
            if (e.done) e.done(e.ok);
            break;
        case Event::Kind::Closed:
            mConnected = false;
            // run posts Closed after a close by the owner too; mClosing keeps that from being
            // reported as a loss.
            if (mClosed && !mClosing) {
                auto closed = mClosed;
                closed(e.text);
            }
            break;
        }
    }
    if (*alive) mDelivering.clear();
}

void TcpClient::wake() {
    if (mWake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] auto n = ::write(mWake[1], &c, 1);
    }
}

// The order matters: mStop is set before the wake so the woken thread sees it, and the join comes
// before the pipe is closed because the thread reads from it. Calling it again finds no thread and
// no descriptors, so nothing more happens.
void TcpClient::close() {
    mClosing = true;
    mConnected = false;
    mStop = true;
    wake();
    if (mThread.joinable()) mThread.join();
    failPending();
    for (int& fd : mWake)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

// Must run after mStop is set, or a new send could slip in behind the drain. A partly written send
// fails as well.
void TcpClient::failPending() {
    std::lock_guard lock(mMutex);
    for (auto& p : mPending)
        mEvents.push_back({Event::Kind::Sent, false, {}, std::move(p.done)});
    mPending.clear();
}

// runConnection returns true only once a connection was made, so Closed always follows a
// successful Connect event; a failed attempt posts Connect alone.
void TcpClient::run(std::string ip, int port, double timeoutSeconds) {
    if (runConnection(ip, port, timeoutSeconds)) post({Event::Kind::Closed, false, "connection ended", {}});
    // Whatever ended the connection, later sends fail at once rather than wait for ever.
    mStop = true;
    failPending();
}

bool TcpClient::runConnection(const std::string& ip, int port, double timeoutSeconds) {
    auto fail = [&](const std::string& error) {
        post({Event::Kind::Connect, false, error, {}});
        return false;
    };
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    // The 16-bit cast above wraps, turning 65537 into 1, so the range is tested on the int.
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) {
        return fail("invalid address " + ip + ":" + std::to_string(port));
    }
    // Non-blocking, so connect can be waited for together with the wake pipe, and a later send
    // cannot stall while mMutex is held.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail(std::strerror(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // Connect, waking for close() while it is under way.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        return fail(std::strerror(errno));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (mStop) {
            return fail("closed");
        }
        // The rest is worked out anew each round, so wakes do not extend the timeout: with 10
        // seconds given and a wake after 4, the next wait is about 6000 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return fail("Connection timed out");
        }
        pollfd fds[2] = {{fd, POLLOUT, 0}, {mWake[0], POLLIN, 0}};
        if (::poll(fds, 2, int(left.count())) < 0 && errno != EINTR) {
            return fail(std::strerror(errno));
        }
        // The byte has to be read, or the pipe stays readable and every later wait returns at
        // once.
        if (fds[1].revents & POLLIN) {
            char buf[64];
            [[maybe_unused]] auto n = ::read(mWake[0], buf, sizeof buf);
        }
        // The socket reports ready whether the connect succeeded or failed; SO_ERROR tells which.
        if (fds[0].revents) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err != 0) {
                return fail(std::strerror(err));
            }
            break;
        }
    }
    post({Event::Kind::Connect, true, {}, {}});

    // Send what is queued, in order; read and drop what the peer sends.
    std::vector<char> sink(4096);
    while (!mStop) {
        bool haveSend;
        {
            std::lock_guard lock(mMutex);
            haveSend = !mPending.empty();
        }
        // POLLOUT is requested only with data queued, since an idle socket is normally writable
        // and the loop would spin. A send queued after the check above still ends the wait through
        // its wake byte.
        pollfd fds[2] = {{fd, short(POLLIN | (haveSend ? POLLOUT : 0)), 0}, {mWake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            char buf[64];
            [[maybe_unused]] auto n = ::read(mWake[0], buf, sizeof buf);
        }
        if (fds[0].revents & (POLLERR | POLLHUP)) break;
        if (fds[0].revents & POLLIN) {
            const auto n = ::recv(fd, sink.data(), sink.size(), 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
        }
        if (fds[0].revents & POLLOUT) {
            bool broken = false;
            {
                std::lock_guard lock(mMutex);
                if (!mPending.empty()) {
                    auto& p = mPending.front();
                    // The socket may take only part: of 10000 bytes with 4096 accepted, the next
                    // round sends 5904 from offset 4096. MSG_NOSIGNAL makes a broken connection an
                    // error here instead of a SIGPIPE.
                    const auto n = ::send(fd, p.bytes.data() + p.sent, p.bytes.size() - p.sent, MSG_NOSIGNAL);
                    if (n > 0)
                        p.sent += std::size_t(n);
                    else if (n < 0 && errno != EAGAIN && errno != EINTR)
                        broken = true;
                    if (!broken && p.sent == p.bytes.size()) {
                        // Pushed directly because post would lock mMutex a second time.
                        mEvents.push_back({Event::Kind::Sent, true, {}, std::move(p.done)});
                        mPending.pop_front();
                    }
                }
            }
            if (broken) break;
        }
    }
    return true;
}

} // namespace eng
