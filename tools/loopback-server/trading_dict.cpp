// The trading server's dictionaries: the field and struct tables of
// function types 0, 1 and 2, their serialised form (version 4: field infos,
// then structs), and the dictionary-info (3007) and download (3014)
// functions.
#include <algorithm>
#include <cstring>
#include <map>

#include "trading_peer.h"
#include "trading_tables.h"

namespace loopback {
namespace {

struct DictField {
    uint16_t id;
    const char* name;
};

// Every field the dictionaries name (at most 20 characters a name).
const DictField kFields[] = {
    {110, "short_text"},   {120, "account"},     {121, "account_2"},    {123, "account_3"},
    {125, "account_type"}, {134, "trade_pw"},    {138, "comm_pw"},      {140, "code"},
    {141, "name"},         {142, "quantity"},    {143, "price"},        {144, "order_no"},
    {145, "status"},       {146, "holder"},      {147, "bank"},         {148, "bank_account"},
    {149, "date"},         {150, "currency"},    {151, "balance"},      {152, "available"},
    {800, "user"},         {1203, "version"},    {1206, "client_kind"}, {1207, "position"},
    {1212, "branch"},      {1214, "reconnect"},  {1216, "field_1216"},  {1226, "single"},
    {1235, "machine"},     {1236, "login_type"}, {1237, "login_id"},    {1238, "login_pw"},
    {1239, "login_comm"},  {1248, "session"},    {1251, "flag_1251"},
};

// The fields every request struct carries: what the client writes around a
// function's own parameters (common, identity and session fields).
const std::vector<uint16_t> kRequestCommon = {110,  120,  121,  123,  125,  134,  138,
                                              800,  1203, 1206, 1207, 1214, 1216, 1226,
                                              1235, 1236, 1237, 1238, 1239, 1248, 1251};

std::vector<uint16_t> WithCommon(std::vector<uint16_t> own) {
    std::vector<uint16_t> all = kRequestCommon;
    for (uint16_t id : own)
        if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
    return all;
}

struct Struct {
    uint8_t type;
    uint16_t id;
    std::vector<uint16_t> fields;
};

const std::vector<Struct>& Structs() {
    static const std::vector<Struct> kStructs = {
        {0, 100, WithCommon({})},
        {0, 101, {1212, 120, 1248, 110}},
        {0, 112, WithCommon({})},
        {0, 113, {110}},
        {0, 116, WithCommon({})},
        {0, 117, {110}},
        {0, 908, WithCommon({})},
        {0, 909, {147, 148, 150}},
        {0, 1122, WithCommon({})},
        {0, 1123, {1212, 146, 125, 121}},
        {0, 1500, WithCommon({})},
        {0, 1501, {150, 151, 152}},
        {0, 1502, WithCommon({140})},
        {0, 1503, {140, 141, 142, 143}},
        {0, 1504, WithCommon({140, 142, 143})},
        {0, 1505, {144, 140, 145}},
        {1, 600, WithCommon({140})},
        {1, 601, {140, 143}},
        {2, 700, WithCommon({})},
        {2, 701, {149}},
    };
    return kStructs;
}

void Put(Bytes& out, uint32_t v, int width) { TcPut(out, out.size(), width, v); }

}  // namespace

const std::vector<uint16_t>* TradingStructFields(uint16_t structure) {
    for (const Struct& s : Structs())
        if (s.id == structure) return &s.fields;
    return nullptr;
}

int TradingStructType(uint16_t structure) {
    for (const Struct& s : Structs())
        if (s.id == structure) return s.type;
    return -1;
}

bool TradingSecureField(uint16_t field) {
    return field == 134 || field == 138 || field == 1238 || field == 1239;
}

std::vector<Bytes> BuildTradingDictionaries() {
    std::vector<Bytes> out;
    for (uint8_t type = 0; type < 3; ++type) {
        Bytes d;
        Put(d, 4, 2);  // version 4
        Put(d, sizeof(kFields) / sizeof(kFields[0]), 2);
        for (const DictField& f : kFields) {
            uint8_t info[35] = {};
            info[0] = static_cast<uint8_t>(f.id);
            info[1] = static_cast<uint8_t>(f.id >> 8);
            info[4] = 10;  // display width
            std::strncpy(reinterpret_cast<char*>(info + 6), f.name, 20);
            info[27] = 1;  // shown
            d.insert(d.end(), info, info + sizeof(info));
        }
        uint16_t count = 0;
        for (const Struct& s : Structs()) count += s.type == type;
        Put(d, count, 2);
        for (const Struct& s : Structs()) {
            if (s.type != type) continue;
            Put(d, static_cast<uint32_t>(s.fields.size()), 2);
            Put(d, s.id, 2);
            for (uint16_t id : s.fields) {
                Put(d, 0, 2);
                Put(d, id, 2);
                Put(d, 0, 2);
            }
        }
        out.push_back(std::move(d));
    }
    return out;
}

void TradingServer::OnDictInfo(Connection& conn, Peer& peer, const Request& request,
                               const Bytes& packet) {
    if (!peer.logged_in) {
        Error(conn, request, -3, "not logged in");
        return;
    }
    // Packet offsets: the client's digests of types 0 to 5 at 40.
    bool differs = false;
    TradingItems items;
    items.AddText(16, "<Configs><Config Name=\"Trade\" Value=\"loopback\"/></Configs>");
    items.AddText(21, config_.name + " branch " + std::to_string(config_.branch));
    items.Add(11, Bytes{1, 2, 3, 4});
    for (uint8_t type = 0; type < 3; ++type) {
        const Bytes& dict = Dictionary(type);
        const size_t at = 40 - 12 + 16u * type;
        const bool same =
            packet.size() >= at + 16 &&
            std::equal(packet.begin() + static_cast<long>(at),
                       packet.begin() + static_cast<long>(at + 16), Md5(dict).begin());
        if (same) continue;
        differs = true;
        if (!config_.dictionary_download) items.Add(static_cast<uint8_t>(17 + type), dict);
    }
    if (differs && config_.dictionary_download) items.Add(39, Bytes{1});
    const Bytes ext = items.Build();
    Bytes body(12, 0);
    TcPut(body, 0, 4, 1);
    TcPut(body, 4, 4, 2);
    TcPut(body, 8, 4, static_cast<uint32_t>(ext.size()));
    body.insert(body.end(), ext.begin(), ext.end());
    Answer(conn, peer, request, body);
}

void TradingServer::OnDictDownload(Connection& conn, Peer& peer, const Request& request,
                                   const Bytes& packet) {
    // Packet offsets: index at 16, the client's digest at 17, its size at 33
    // and the bytes it holds already at 37.
    if (!peer.logged_in || packet.size() < 29) {
        Error(conn, request, -3, "dictionary download refused");
        return;
    }
    const uint8_t index = packet[16 - 12];
    const uint32_t received = ByteReader(packet).U32At(37 - 12);
    const Bytes& dict = Dictionary(index);
    const Bytes digest = Md5(dict);
    const bool same = std::equal(packet.begin() + 5, packet.begin() + 21, digest.begin());
    Bytes body(28, 0);
    if (!dict.empty() && !(same && received == 0) && received < dict.size()) {
        const size_t length = std::min<size_t>(config_.piece_size, dict.size() - received);
        std::copy(digest.begin(), digest.end(), body.begin());
        TcPut(body, 16, 4, static_cast<uint32_t>(dict.size()));
        TcPut(body, 20, 4, received);
        TcPut(body, 24, 4, static_cast<uint32_t>(length));
        body.insert(body.end(), dict.begin() + received, dict.begin() + received + length);
    }
    Answer(conn, peer, request, body);
}

}  // namespace loopback
