#include "social_web_client.h"

#include <curl/curl.h>

#include "runloop/background_queue.h"
#include "runloop/run_loop.h"

namespace shell {
namespace {

struct Body {
    std::string text;
    bool tooLong = false;
};

size_t Collect(char* data, size_t size, size_t count, void* context) {
    Body& body = *static_cast<Body*>(context);
    const size_t n = size * count;
    if (body.text.size() + n > CurlSocialWebClient::kMaxBody) {
        body.tooLong = true;
        return 0;  // ends the transfer with an error
    }
    body.text.append(data, n);
    return n;
}

// The web APIs carry access tokens and the app secret in their queries:
// only HTTPS is spoken.
bool IsWebAddress(const std::string& url) { return url.rfind("https://", 0) == 0; }

}  // namespace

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

std::optional<std::string> CurlSocialWebClient::Fetch(const std::string& url) const {
    if (!IsWebAddress(url)) return std::nullopt;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return std::nullopt;
    Body body;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (!m_caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_caFile.c_str());
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK || body.tooLong || status != 200) return std::nullopt;
    return std::move(body.text);
}

bool CurlSocialWebClient::Get(const std::string& url, Done done) {
    if (!IsWebAddress(url) || !done) return false;
    const std::string caFile = m_caFile;
    platform::BackgroundQueue::Shared().Post([url, caFile, done = std::move(done)]() {
        std::optional<std::string> body = CurlSocialWebClient(caFile).Fetch(url);
        platform::RunLoop::Main().Post(
            [done, body = std::move(body)]() mutable { done(std::move(body)); });
    });
    return true;
}

}  // namespace shell
