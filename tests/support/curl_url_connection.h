// A URL connection over libcurl, the independent HTTP client the tests hold
// the platform's connections against: https only, the server's certificate
// verified (against the request's CA file when set), no redirects, the body
// read whole up to the request's limit.
#pragma once

#include <curl/curl.h>

#include "net/url_connection.h"

namespace testsupport {

class CurlUrlConnection : public platform::UrlConnection {
public:
    std::optional<std::string> Fetch(const platform::UrlRequest& request) override {
        return FetchOnce(request);
    }
    bool Get(const platform::UrlRequest& request, Done done) override {
        return platform::FetchInBackground(request, std::move(done), &FetchOnce);
    }

private:
    struct Body {
        std::string text;
        size_t limit = 0;
        bool tooLong = false;
    };
    static size_t Collect(char* data, size_t size, size_t count, void* context) {
        Body& body = *static_cast<Body*>(context);
        const size_t n = size * count;
        if (body.text.size() + n > body.limit) {
            body.tooLong = true;
            return 0;  // ends the transfer with an error
        }
        body.text.append(data, n);
        return n;
    }
    static std::optional<std::string> FetchOnce(const platform::UrlRequest& request) {
        if (!platform::IsHttpsAddress(request.url)) return std::nullopt;
        CURL* curl = curl_easy_init();
        if (curl == nullptr) return std::nullopt;
        Body body;
        body.limit = request.maxBody;
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
        const CURLcode rc = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        if (rc != CURLE_OK || body.tooLong || status != 200) return std::nullopt;
        return std::move(body.text);
    }
};

}  // namespace testsupport
