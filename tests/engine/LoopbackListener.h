#pragma once
// A listening TCP socket on 127.0.0.1 with an ephemeral port, for tests that need a real peer.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace nettest {

struct LoopbackListener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    LoopbackListener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    ~LoopbackListener() {
        if (fd >= 0) ::close(fd);
    }
    /// Accepts one peer and reads until it has `count` bytes or the peer closes.
    std::vector<std::uint8_t> acceptAndRead(std::size_t count) {
        const int peer = ::accept(fd, nullptr, nullptr);
        std::vector<std::uint8_t> got;
        std::uint8_t buf[4096];
        while (got.size() < count) {
            const auto n = ::recv(peer, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.insert(got.end(), buf, buf + n);
        }
        ::close(peer);
        return got;
    }
};

/// A port on 127.0.0.1 that refuses every connection while this lives: bound but not listening,
/// so no other test's server can be given it in the meantime, as a port freed again could be.
struct RefusingPort {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    RefusingPort() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    ~RefusingPort() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace nettest
