// GET requests to the social services' web APIs. The body is read whole
// (however many pieces it arrives in) off the main thread, and the result
// is handed to the call-back on the main run loop: the body, or nothing
// when the request failed or the server answered with a status other than
// 200. Only https addresses are fetched, with the server's certificate
// verified, without following redirects, and a body is limited in size.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/url_connection.h"

namespace shell {

class SocialWebClient {
public:
    using Done = std::function<void(std::optional<std::string> body)>;
    virtual ~SocialWebClient() = default;
    // Starts the request; false (and no call-back) when it could not start.
    virtual bool Get(const std::string& url, Done done) = 0;
};

// Over the platform layer's URL connection (which must outlive it). A CA
// file, when set, replaces the system's trusted roots (tests give the test
// server's root).
class UrlSocialWebClient : public SocialWebClient {
public:
    static constexpr size_t kMaxBody = 1 << 20;
    explicit UrlSocialWebClient(platform::UrlConnection& connection,
                                std::string caFile = std::string())
        : m_connection(connection), m_caFile(std::move(caFile)) {}
    bool Get(const std::string& url, Done done) override;

    // The same request done on the caller's thread.
    std::optional<std::string> Fetch(const std::string& url) const;

private:
    platform::UrlRequest Request(const std::string& url) const;

    platform::UrlConnection& m_connection;
    std::string m_caFile;
};

// Query values escaped as a URL's query needs them (RFC 3986 unreserved
// characters stay, every other byte becomes %XX).
std::string UrlQueryEscape(const std::string& value);

}  // namespace shell
