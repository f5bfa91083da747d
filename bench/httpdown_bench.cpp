// Range downloads of a 50 MB file from lighttpd on 127.0.0.1: the HTTP
// downloader (each range asked from the notify of the one before, as the
// upgrade service does) beside libcurl asking the same ranges over one
// kept-alive connection, in the same run.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

#include "clibmisc/rsmanager.h"
#include "httpdownfile.h"
#include "proxy_process.h"

namespace {

constexpr size_t kSize = 50u << 20;
constexpr DWORD kRange = 61440;

struct Setup {
    std::string dir;
    proxytest::ProxyProcess lighttpd;
    uint16_t port = 0;  // 0: lighttpd is not installed
    CSysRSManager rs{nullptr};

    Setup() {
        char tmpl[] = "/tmp/httpdownbench-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir + "/www");
        std::string data(kSize, '\0');
        std::mt19937 rng(7);
        for (char& c : data) c = static_cast<char>(rng());
        std::ofstream(dir + "/www/big.bin", std::ios::binary).write(data.data(), (long)data.size());
        const std::string program = proxytest::FindProgram("lighttpd");
        if (program.empty()) return;
        port = proxytest::FreeLoopbackPort();
        const std::string conf = dir + "/lighttpd.conf";
        // The downloader writes "Accept :" with a blank before the colon.
        std::ofstream(conf) << "server.document-root = \"" << dir << "/www\"\n"
                            << "server.bind = \"127.0.0.1\"\n"
                            << "server.port = " << port << "\n"
                            << "server.errorlog = \"" << dir << "/lighttpd.log\"\n"
                            << "server.http-parseopts = (\"header-strict\" => \"disable\")\n";
        lighttpd.Start({program, "-D", "-f", conf}, port, "/dev/null");
    }
    ~Setup() {
        lighttpd.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
};

Setup& Shared() {
    static Setup s;
    return s;
}

// Asks the next range from each reply until the file is complete.
class Chain : public CDownNotify {
public:
    void Start(CHttpDownFile* pDown, const std::string& strHost) {
        m_pDown = pDown;
        m_strHost = strHost;
        m_nGot = 0;
        m_bDone = false;
        m_bFailed = false;
        Ask();
    }
    void RangeNotify(DWORD, LPCSTR, int nStatus, LPCSTR, int, const char* pData,
                     int nLength) override {
        if (nStatus != 206 || nLength <= 0) {
            Finish(true);
            return;
        }
        benchmark::DoNotOptimize(pData[nLength - 1]);
        m_nGot += size_t(nLength);
        if (m_nGot >= kSize)
            Finish(false);
        else
            Ask();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(m_mu);
        m_cv.wait(lock, [&] { return m_bDone; });
        return !m_bFailed;
    }

private:
    void Ask() {
        const size_t n = std::min<size_t>(kRange, kSize - m_nGot);
        m_pDown->Download(m_strHost.c_str(), "/big.bin", DWORD(m_nGot), DWORD(n));
    }
    void Finish(bool bFailed) {
        std::lock_guard<std::mutex> lock(m_mu);
        m_bFailed = bFailed;
        m_bDone = true;
        m_cv.notify_all();
    }

    CHttpDownFile* m_pDown = nullptr;
    std::string m_strHost;
    size_t m_nGot = 0;
    std::mutex m_mu;
    std::condition_variable m_cv;
    bool m_bDone = false;
    bool m_bFailed = false;
};

void BM_HttpDownFileRanges(benchmark::State& state) {
    Setup& s = Shared();
    if (s.port == 0) {
        state.SkipWithError("lighttpd is not installed");
        return;
    }
    Chain chain;
    CHttpDownFile down(&chain, &s.rs);
    for (auto _ : state) {
        chain.Start(&down, s.Host());
        if (!chain.Wait()) {
            state.SkipWithError("a range failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_HttpDownFileRanges)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t Count(char* pData, size_t nSize, size_t nItems, void* pTotal) {
    benchmark::DoNotOptimize(pData[nSize * nItems - 1]);
    *static_cast<size_t*>(pTotal) += nSize * nItems;
    return nSize * nItems;
}

void BM_CurlRanges(benchmark::State& state) {
    Setup& s = Shared();
    if (s.port == 0) {
        state.SkipWithError("lighttpd is not installed");
        return;
    }
    CURL* curl = curl_easy_init();
    const std::string url = "http://" + s.Host() + "/big.bin";
    size_t nGot = 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Count);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &nGot);
    for (auto _ : state) {
        nGot = 0;
        while (nGot < kSize) {
            const size_t n = std::min<size_t>(kRange, kSize - nGot);
            const std::string range = std::to_string(nGot) + "-" + std::to_string(nGot + n - 1);
            curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
            if (curl_easy_perform(curl) != CURLE_OK) {
                state.SkipWithError("a range failed");
                curl_easy_cleanup(curl);
                return;
            }
        }
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
}
BENCHMARK(BM_CurlRanges)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
