// File transfers of a 50 MB file over loopback: the INET file service's
// download and upload jobs against the loopback server (protection level 0,
// level 2 as the jobs send, and level 2 with the session cipher on the
// download's answers too), beside a plain TCP transfer of the same bytes from
// memory to a file, and beside libcurl fetching the file from (and putting
// it to) lighttpd started here on 127.0.0.1 with a temporary configuration.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "loopback/file_service.h"
#include "loopback_engine.h"
#include "proxy_process.h"

namespace {

constexpr size_t kSize = 50u << 20;

int Connect(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Setup {
    std::string dir;
    std::string source;
    benchkit::LoopbackEngine kit;
    loopback::InetServer* server = nullptr;
    zav::roved::Engine* handle = nullptr;
    CTAEngine* engine = nullptr;
    zav::roved::IClient* clients[3] = {nullptr, nullptr, nullptr};  // by level
    proxytest::ProxyProcess lighttpd;
    uint16_t http_port = 0;  // 0: lighttpd is not installed

    Setup() {
        // Page faults are costly on the virtual machines this runs on: the
        // process keeps the memory it frees instead of giving it back and
        // faulting it in again for every block (the same for every side).
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        char tmpl[] = "/tmp/filebench-XXXXXX";
        dir = mkdtemp(tmpl);
        source.resize(kSize);
        std::mt19937 rng(5);
        for (char& c : source) c = static_cast<char>(rng());
        kit.Start(dir);
        server = kit.server.get();
        handle = kit.handle;
        engine = kit.engine;
        std::filesystem::create_directories(server->files().root());
        Write(server->files().root() + "/big.bin");
        Write(dir + "/up.bin");
        std::filesystem::create_directories(dir + "/www/put");
        Write(dir + "/www/big.bin");
        StartLighttpd();

        for (unsigned level : {0u, 2u}) {
            zav::roved::IClient* c = engine->CreateClient("CT_INET", 7);
            c->_set("IdentityInfo", "dev", "build", 10u, "1.0", 1u, 0u, level, 1, 0u, "loopback",
                    "", "");
            // With the account check, after which the service takes uploads.
            const char* const account[] = {"1", "2", "loopback", "s", "loopback", "r", "l"};
            zav::roved::IJob* opening = engine->CreateJob(c, "CTAJob_OpenEx", 0, 0, 0, nullptr);
            opening->_set("HasCheckACC", account);
            Run(opening);
            clients[level] = c;
        }
        // One transfer each way before the timed ones, so that the first
        // timed one does not pay for the heap's growth.
        zav::roved::IJob* down =
            engine->CreateJob(clients[0], "CTAJob_TFSDownLoad", 0, 0, 0, nullptr);
        down->_set("TFSParam", "big.bin", (dir + "/got.bin").c_str());
        Run(down);
        zav::roved::IJob* up =
            engine->CreateJob(clients[0], "CTAJob_TFSUpLoadEx", 0, 0, 0, nullptr);
        up->_set("TFSParam", "put.bin", (dir + "/up.bin").c_str(), 1u);
        Run(up);
    }
    ~Setup() {
        for (zav::roved::IClient* c : clients)
            if (c != nullptr) c->Release();
        if (engine != nullptr) {
            engine->ShutdownEx(5);
            engine->ClearupEx();
        }
        if (handle != nullptr) handle->Release();
        server->Stop();
        lighttpd.Stop();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& path) {
        std::ofstream(path, std::ios::binary).write(source.data(), (long)source.size());
    }
    void StartLighttpd() {
        const std::string program = proxytest::FindProgram("lighttpd");
        if (program.empty()) return;
        http_port = proxytest::FreeLoopbackPort();
        const std::string conf = dir + "/lighttpd.conf";
        std::ofstream(conf) << "server.modules = (\"mod_webdav\")\n"
                            << "server.document-root = \"" << dir << "/www\"\n"
                            << "server.bind = \"127.0.0.1\"\n"
                            << "server.port = " << http_port << "\n"
                            << "server.errorlog = \"" << dir << "/lighttpd.log\"\n"
                            << "server.upload-dirs = (\"" << dir << "\")\n"
                            << "server.max-request-size = 1048576\n"
                            << "webdav.activate = \"enable\"\n"
                            << "webdav.is-readonly = \"disable\"\n";
        // Its output is not the benchmark's: a reader of it would wait for the
        // server too.
        lighttpd.Start({program, "-D", "-f", conf}, http_port, "/dev/null");
    }
    // Runs the job and waits for it; its result type.
    DWORD Run(zav::roved::IJob* job) {
        job->_set("JobTimeOut", 600000u);
        LPCSTR cls = nullptr;
        job->_get("ObjClsName", &cls);
        const std::string want = cls != nullptr ? cls : "";
        job->Execute();
        job->Release();
        for (;;) {
            DWORD e = 0;
            zav::roved::IJob* p = engine->QueryJobQueue(nullptr)->GetCompletedJob(600000, &e);
            if (p == nullptr) return 0xFFFFFFFF;
            LPCSTR name = nullptr;
            p->_get("ObjClsName", &name);
            DWORD type = 0xFFFFFFFF;
            p->_get("ErrType", &type);
            const bool match = name != nullptr && want == name;
            p->Release();
            if (match) return type;
        }
    }
};

Setup& Shared() {
    // Ended at exit, which also stops lighttpd.
    static Setup s;
    return s;
}

void Finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (int64_t)kSize);
}

void BM_JobDownload(benchmark::State& state, unsigned level, bool cipher, const char* cls) {
    Setup& s = Shared();
    const std::string local = s.dir + "/got.bin";
    for (auto _ : state) {
        zav::roved::IJob* j = s.engine->CreateJob(s.clients[level], cls, 0, 0, 0, nullptr);
        j->_set("TFSParam", "big.bin", local.c_str());
        if (cipher) j->_set("NoEncrypt", 0u);
        if (s.Run(j) != 0) state.SkipWithError("download failed");
    }
    Finish(state);
}

void BM_JobUpload(benchmark::State& state, unsigned level, unsigned window) {
    Setup& s = Shared();
    const std::string local = s.dir + "/up.bin";
    for (auto _ : state) {
        zav::roved::IJob* j =
            s.engine->CreateJob(s.clients[level], "CTAJob_TFSUpLoadEx", 0, 0, 0, nullptr);
        j->_set("TFSParam", "put.bin", local.c_str(), 1u);
        j->_set("RateControl", window);
        if (s.Run(j) != 0) state.SkipWithError("upload failed");
    }
    Finish(state);
}

// The same bytes over one plain TCP connection: from memory on one side to a
// file on the other.
void PlainTcp(benchmark::State& state, bool download) {
    Setup& s = Shared();
    for (auto _ : state) {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        listen(listener, 1);
        socklen_t n = sizeof(a);
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
        const uint16_t port = ntohs(a.sin_port);
        auto send_all = [&s](int fd) {
            size_t at = 0;
            while (at < s.source.size()) {
                const ssize_t w = send(fd, s.source.data() + at, s.source.size() - at, 0);
                if (w <= 0) break;
                at += (size_t)w;
            }
            shutdown(fd, SHUT_WR);
        };
        auto receive_to_file = [](int fd, const std::string& path) {
            FILE* f = fopen(path.c_str(), "wb");
            std::vector<char> buf(1 << 16);
            ssize_t r;
            while ((r = recv(fd, buf.data(), buf.size(), 0)) > 0) fwrite(buf.data(), 1, r, f);
            fclose(f);
        };
        std::thread peer([&] {
            const int fd = accept(listener, nullptr, nullptr);
            if (download)
                send_all(fd);
            else
                receive_to_file(fd, s.dir + "/tcp-put.bin");
            close(fd);
        });
        const int fd = Connect(port);
        if (download)
            receive_to_file(fd, s.dir + "/tcp-got.bin");
        else
            send_all(fd);
        if (!download) {
            char c;
            while (recv(fd, &c, 1, 0) > 0) {
            }
        }
        close(fd);
        peer.join();
        close(listener);
    }
    Finish(state);
}

size_t ToFile(char* p, size_t size, size_t n, void* f) {
    return fwrite(p, size, n, static_cast<FILE*>(f));
}

void Curl(benchmark::State& state, bool download) {
    Setup& s = Shared();
    if (s.http_port == 0) {
        state.SkipWithError("lighttpd is not installed");
        return;
    }
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        const std::string base = "http://127.0.0.1:" + std::to_string(s.http_port);
        FILE* f = nullptr;
        if (download) {
            f = fopen((s.dir + "/curl-got.bin").c_str(), "wb");
            curl_easy_setopt(curl, CURLOPT_URL, (base + "/big.bin").c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ToFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
        } else {
            f = fopen((s.dir + "/up.bin").c_str(), "rb");
            curl_easy_setopt(curl, CURLOPT_URL, (base + "/put/big.bin").c_str());
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_READDATA, f);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, (curl_off_t)kSize);
        }
        const CURLcode rc = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
        fclose(f);
        if (rc != CURLE_OK || status >= 300) state.SkipWithError("curl transfer failed");
    }
    Finish(state);
}

void BM_PlainTcpDownload(benchmark::State& state) { PlainTcp(state, true); }
void BM_PlainTcpUpload(benchmark::State& state) { PlainTcp(state, false); }
void BM_CurlDownload(benchmark::State& state) { Curl(state, true); }
void BM_CurlUpload(benchmark::State& state) { Curl(state, false); }

BENCHMARK(BM_PlainTcpDownload)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobDownload, level0, 0u, false, "CTAJob_TFSDownLoad")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobDownload, level0_resumable, 0u, false, "CTAJob_TFSDownLoadEx")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobDownload, level2, 2u, false, "CTAJob_TFSDownLoad")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobDownload, level2_session_cipher, 2u, true, "CTAJob_TFSDownLoad")
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlDownload)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTcpUpload)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobUpload, level0, 0u, 13u)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobUpload, level0_window64, 0u, 64u)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JobUpload, level2, 2u, 13u)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurlUpload)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
