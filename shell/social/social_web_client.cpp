#include "social_web_client.h"

namespace shell {

std::string UrlQueryEscape(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

platform::UrlRequest UrlSocialWebClient::Request(const std::string& url) const {
    platform::UrlRequest request;
    request.url = url;
    request.caFile = m_caFile;
    request.maxBody = kMaxBody;
    return request;
}

std::optional<std::string> UrlSocialWebClient::Fetch(const std::string& url) const {
    // The web APIs carry access tokens and the app secret in their
    // queries: only HTTPS is spoken.
    if (!platform::IsHttpsAddress(url)) return std::nullopt;
    return m_connection.Fetch(Request(url));
}

bool UrlSocialWebClient::Get(const std::string& url, Done done) {
    if (!platform::IsHttpsAddress(url) || !done) return false;
    return m_connection.Get(Request(url), std::move(done));
}

}  // namespace shell
