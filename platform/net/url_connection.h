// One GET of a web address, behind an interface of the platform layer: the
// screens' layer implements it over Qt Network, and tests may put any HTTP
// client behind it. Only https addresses are fetched, with the server's
// certificate verified and without following redirects; the body is read
// whole, up to a limit.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "runloop/background_queue.h"
#include "runloop/run_loop.h"

namespace platform {

struct UrlRequest {
    std::string url;
    // When set, the trusted roots are this PEM file's certificates instead
    // of the system's (tests give their server's own).
    std::string caFile;
    // A longer body fails the request.
    size_t maxBody = size_t(1) << 20;
    int timeoutSeconds = 30;
};

class UrlConnection {
public:
    // The body of a status 200 answer, or nothing when the request failed.
    using Done = std::function<void(std::optional<std::string> body)>;
    virtual ~UrlConnection() = default;

    // Starts the request off the main thread; done runs on the main run
    // loop. False (and no call) when it could not start.
    virtual bool Get(const UrlRequest& request, Done done) = 0;
    // The same request done on the caller's thread.
    virtual std::optional<std::string> Fetch(const UrlRequest& request) = 0;
};

// Whether the address is one a connection fetches: https only, as the
// requests may carry tokens in their queries.
inline bool IsHttpsAddress(const std::string& url) { return url.rfind("https://", 0) == 0; }

// What a connection's Get does with its own fetch: the request runs on the
// background queue and its result goes to done on the main run loop; false
// (and no call) for an address that is not https or no call-back.
inline bool FetchInBackground(const UrlRequest& request, UrlConnection::Done done,
                              std::function<std::optional<std::string>(const UrlRequest&)> fetch) {
    if (!IsHttpsAddress(request.url) || !done) return false;
    BackgroundQueue::Shared().Post([request, done = std::move(done), fetch = std::move(fetch)]() {
        std::optional<std::string> body = fetch(request);
        RunLoop::Main().Post([done, body = std::move(body)]() mutable { done(std::move(body)); });
    });
    return true;
}

}  // namespace platform
