// The server-info reader over cut and damaged bodies: every prefix of a
// body with items, and item lengths that run past the container, are read
// without reading past the body, lists stay whole records and names stay
// terminated.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tcclimodel.h"
#include "tcpeer.h"
#include "trading_job_kit.h"

namespace {

using namespace tcjobkit;

TEST(TcServerInfoTest, CutAndDamagedBodiesAreReadWithinThemselves) {
    CTcCliModel* model = new CTcCliModel("/tmp/", nullptr, nullptr, nullptr, 0, 14, 1);
    CTcPeer* peer = model->CreatePeer(0);
    ServerInfo info;
    info.items = {{3, Text("203.0.113.7:7708")},
                  {4, Bytes(100, 1)},
                  {5, Bytes(86, 2)},
                  {7, Bytes(48, 3)},
                  {8, Text("eight")},
                  {24, Text("name")},
                  {30, Qword(1700000000)},
                  {33, Dword(936)}};
    // The reader gets the body after its Blowfish layer: take it off again.
    Bytes body = info.Body();
    const size_t whole = body.size() / 8 * 8;
    Bytes head(body.begin(), body.begin() + whole);
    Bytes plain = OpenSslBlowfish(kKey, head, BF_DECRYPT);
    plain.insert(plain.end(), body.begin() + whole, body.end());
    auto check = [&](const Bytes& b) {
        // An exact-size copy: ASan sees any read past it.
        std::vector<BYTE> copy(b.begin(), b.end());
        peer->ApplyServerInfo(nullptr, copy.empty() ? nullptr : copy.data(), (DWORD)copy.size());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(peer->GetServerList(i).cbLength % CTcPeer::ServerRecordSize(i), 0u);
        EXPECT_LT(strnlen(peer->m_Profile.szName, sizeof(peer->m_Profile.szName)),
                  sizeof(peer->m_Profile.szName));
    };
    for (size_t n = 0; n <= plain.size(); ++n) check(Bytes(plain.begin(), plain.begin() + n));
    // Item lengths in the directory made larger than the container.
    for (size_t entry = 0; entry < info.items.size(); ++entry) {
        Bytes damaged = plain;
        tcwire::Put32(damaged, 44 + 2 + 5 * entry, 0x7FFFFFF0);
        check(damaged);
    }
    EXPECT_EQ(peer->GetServerList(0).cbLength, 96u);
    peer->Release();
    model->Shutdown();
    model->Release();
}

}  // namespace
