#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/Http.h"

namespace eng {

/// The real backend: libcurl's multi interface, driven without blocking from `poll`.
/// HTTPS peers and host names are always verified. A request goes on the wire once: when the
/// connection is lost before the reply, it fails and is never sent again behind the caller's back.
class CurlHttp : public HttpBackend {
public:
    CurlHttp();
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    void start(HttpRequestId id, const HttpRequest& request) override;
    void cancel(HttpRequestId id) override;
    void poll(double realDt, Finished& finished) override;

    /// Replies larger than this end as a network error.
    static constexpr std::size_t kMaxBody = 64u << 20;

    struct Transfer;

private:
    void release(Transfer& t);

    void* mMulti = nullptr;
    std::map<HttpRequestId, std::unique_ptr<Transfer>> mTransfers;
    // Requests that could not even be started report at the next poll.
    HttpBackend::Finished mFailedAtStart;
};

} // namespace eng
