// The classic trade reply text over arbitrary input: the first byte picks
// the list kind and the broker, the rest is the reply. It is parsed into a
// table, then read as a login, shareholder, linked-client and bank reply
// into the client state, as a list into display rows and as the web pages'
// JSON; every read must stay inside what arrived.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reply_records.h"
#include "trade_data_object.h"

namespace {

constexpr int32_t kQueries[] = {2, 5, 10, 27, 37, 69, 81, 87};
constexpr int16_t kBrokers[] = {0, 16, 32, 50, 104};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<trade::EGetData> object =
        std::make_shared<trade::EGetData>(nullptr);
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    trade::ParseRecv reply;
    reply.parseit2(&text);
    reply.btipflag = (pick & 0x80) != 0;

    object->logoutTrade();
    object->InitClientInfo();
    object->clientinfos->m_nQsbs = kBrokers[(pick >> 3) % 5];
    trade::getKHJYInfo(*object, &reply);
    trade::getGDCXInfo(*object, &reply);
    trade::getGDCXInfo2(*object, &reply);
    trade::getxyglzhCXInfo(*object, &reply);
    trade::getXyPtGDCXInfo(*object, &reply, int32_t(pick & 3) - 1);
    trade::getYHXXInfo(*object, &reply);

    std::vector<trade::RowItems> rows;
    int32_t total = 0;
    uint8_t flag = pick & 1;
    const int32_t q = kQueries[pick & 7];
    int shown = 0;
    const trade::ReplyAlert alert = [&](const std::string&, const std::string&,
                                        const std::string&) { ++shown; };
    trade::getCXInfo(*object, &reply, rows, q, total, flag, alert);
    if (rows.size() > size_t(reply.nrownum > 0 ? reply.nrownum : 0)) __builtin_trap();
    trade::ParseRecv columns = reply;
    trade::getCXInfo(*object, &reply, &columns, rows, q, total, flag, alert);

    // The trade web pages' rendering of the same table, and the cleaner of
    // half characters over the raw bytes.
    (void)trade::ParseRecv::getJsonStringFromData(reply);
    std::vector<uint8_t> raw(data + 1, data + size);
    trade::ParseRecv::cleanHalfCharacter(raw.data(), raw.size());
    return 0;
}
