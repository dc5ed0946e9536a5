/*
 * Speaks HTTP by hand over a blocking socket, so a test decides exactly which bytes leave and
 * when. After connect, a test either sends raw pieces with send or whole forms with post, which
 * sends and then calls read_reply. There are two separate ways to read: read_reply gathers bytes
 * in pending_ through fill and cuts whole replies from it, while closed_within appends to
 * `received` and looks for the end of the stream. Bytes taken by one are not seen by the other, so
 * a test should choose one for each stretch of traffic.
 */
#pragma once

// A plain loopback TCP connection from a chosen local address (any of 127.0.0.0/8), for
// clients that must be slow, stalled, many, or keep their connection between requests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gs_test {

/// Percent-escapes every byte but the unreserved ones, as the client does before the form encoding.
inline std::string url_escape(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // The byte must be unsigned: a signed one from 0x80 up would shift to a negative index into
    // hex. For example, 0xC3 gives 12 and 3, so "%C3".
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Owns one socket, with -1 meaning none. It can be moved but not copied, so two objects do not
// close the same descriptor.
class RawClient {
public:
    struct Reply {
        int http = 0; ///< 0: no whole reply
        std::string body;
    };

    RawClient() = default;
    ~RawClient() { close(); }
    // The source gives up its descriptor, or its destructor would close the socket now held here.
    RawClient(RawClient&& o) noexcept : fd_(o.fd_), pending_(std::move(o.pending_)) { o.fd_ = -1; }
    RawClient& operator=(RawClient&& o) noexcept {
        // Without this check a self-move would close the socket it is meant to keep.
        if (this != &o) {
            close();
            fd_ = o.fd_;
            pending_ = std::move(o.pending_);
            o.fd_ = -1;
        }
        return *this;
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connect(int port, const std::string& from = "127.0.0.1") {
        // An object can be connected again; the old socket and its unread bytes go first.
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        // With TCP_NODELAY, small sends leave at once and are not held back to be merged, which
        // matters to tests that send a byte at a time.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        // The local port is left 0, so the system picks a free one and just the address is fixed.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        // Leftover bytes must not be taken for a reply on the next connection; `received` is kept,
        // so it can still be read after closing.
        pending_.clear();
    }

    bool send(std::string_view data) {
        while (!data.empty()) {
            // A send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a write to
            // a closed connection into an error instead of a SIGPIPE that would end the test
            // program.
            ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    /// Reads what arrives within the time, until the server closes; true when it closed
    /// (end of stream or reset). What was read is kept in `received`.
    bool closed_within(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count());
            // A negative timeout would make poll wait without limit. At 0 it still reports data or
            // a close that is already there, so a call with 0 ms works as a check.
            if (left < 0) left = 0;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return false;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return true;
            received.append(buf, static_cast<std::size_t>(n));
        }
    }

    /// One form POST on this connection, kept open; waits up to `timeout` for the reply.
    Reply post(const std::string& path, const std::string& form, const std::string& token = "",
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::string head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!token.empty()) head += "accesstoken: " + token + "\r\n";
        head += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                std::to_string(form.size()) + "\r\n\r\n";
        if (!send(head) || !send(form)) return {};
        return read_reply(timeout);
    }

    // Takes one reply off the front of pending_. On a timeout, a close or an unexpected start it
    // returns http 0, and the bytes read so far stay in pending_.
    Reply read_reply(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        std::size_t head_end;
        while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos)
            if (!fill(end)) return {};
        Reply r;
        if (pending_.compare(0, 9, "HTTP/1.1 ") != 0) return {};
        const int http = std::atoi(pending_.c_str() + 9);
        std::size_t length = 0;
        // Header names ignore case, so the head is lowered before the search. The leading line
        // break ties the match to the start of a line, and 17 is the length of the searched text.
        const std::string head = lower(pending_.substr(0, head_end));
        if (auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
            length = std::strtoull(head.c_str() + at + 17, nullptr, 10);
        const std::size_t total = head_end + 4 + length;
        while (pending_.size() < total)
            if (!fill(end)) return {};
        r.http = http;
        r.body = pending_.substr(head_end + 4, length);
        // Bytes after this reply stay for the next call, as when an interim reply and the final
        // one arrive together.
        pending_.erase(0, total);
        return r;
    }

    int fd() const { return fd_; }
    std::string received;

private:
    static std::string lower(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    }

    // Does one wait and one read against the caller's overall deadline, so many small pieces
    // cannot stretch the total time. False means time ran out, the stream ended or the read
    // failed.
    bool fill(std::chrono::steady_clock::time_point end) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0) return false;
        char buf[64 * 1024];
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    std::string pending_;
};

} // namespace gs_test
