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

namespace eng {

TcpClient::~TcpClient() {
    close();
}

void TcpClient::connectAsync(const std::string& ip, int port, ConnectDone done, double timeoutSeconds) {
    if (mThread.joinable()) return;
    if (::pipe(mWake) != 0) {
        if (done) done(false, std::strerror(errno));
        return;
    }
    mThread = std::thread(&TcpClient::run, this, ip, port, std::move(done), timeoutSeconds);
}

void TcpClient::sendAsync(std::vector<std::uint8_t> bytes, SendDone done) {
    {
        std::lock_guard lock(mMutex);
        if (!mStop) {
            mPending.push_back({std::move(bytes), 0, std::move(done)});
            done = nullptr;
        }
    }
    if (done) done(false);
    wake();
}

void TcpClient::wake() {
    if (mWake[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] auto n = ::write(mWake[1], &c, 1);
    }
}

void TcpClient::close() {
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

void TcpClient::failPending() {
    std::deque<Pending> failed;
    {
        std::lock_guard lock(mMutex);
        failed.swap(mPending);
    }
    for (auto& p : failed)
        if (p.done) p.done(false);
}

void TcpClient::run(std::string ip, int port, ConnectDone done, double timeoutSeconds) {
    runConnection(ip, port, std::move(done), timeoutSeconds);
    // Whatever ended the connection, later sends fail at once rather than wait for ever.
    mConnected = false;
    mStop = true;
    failPending();
}

void TcpClient::runConnection(const std::string& ip, int port, ConnectDone done, double timeoutSeconds) {
    auto fail = [&](const std::string& error) {
        if (done) done(false, error);
    };
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, ip.c_str(), &addr.sin_addr) != 1) {
        fail("invalid address " + ip + ":" + std::to_string(port));
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail(std::strerror(errno));
        return;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    // Connect, waking for close() while it is under way.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        fail(std::strerror(errno));
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        if (mStop) {
            fail("closed");
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            fail("Connection timed out");
            return;
        }
        pollfd fds[2] = {{fd, POLLOUT, 0}, {mWake[0], POLLIN, 0}};
        if (::poll(fds, 2, int(left.count())) < 0 && errno != EINTR) {
            fail(std::strerror(errno));
            return;
        }
        if (fds[1].revents & POLLIN) {
            char buf[64];
            [[maybe_unused]] auto n = ::read(mWake[0], buf, sizeof buf);
        }
        if (fds[0].revents) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err != 0) {
                fail(std::strerror(err));
                return;
            }
            break;
        }
    }
    mConnected = true;
    if (done) done(true, {});

    // Send what is queued, in order; read and drop what the peer sends.
    std::vector<char> sink(4096);
    while (!mStop) {
        bool haveSend;
        {
            std::lock_guard lock(mMutex);
            haveSend = !mPending.empty();
        }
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
            SendDone finished;
            bool broken = false;
            {
                std::lock_guard lock(mMutex);
                if (!mPending.empty()) {
                    auto& p = mPending.front();
                    const auto n = ::send(fd, p.bytes.data() + p.sent, p.bytes.size() - p.sent, MSG_NOSIGNAL);
                    if (n > 0)
                        p.sent += std::size_t(n);
                    else if (n < 0 && errno != EAGAIN && errno != EINTR)
                        broken = true;
                    if (!broken && p.sent == p.bytes.size()) {
                        finished = std::move(p.done);
                        mPending.pop_front();
                        if (!finished) finished = [](bool) {};
                    }
                }
            }
            if (broken) break;
            if (finished) finished(true);
        }
    }
}

} // namespace eng
