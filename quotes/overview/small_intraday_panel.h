// A small intraday chart of one security beside the order form: the panel
// wraps one intraday chart view, asks for today's minutes (without the
// answer cache) whenever its owner sends "REFHQ", hands each answer to the
// chart and answers the chart's trading-time questions. It keeps no timer
// of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ezav_zst_view.h"
#include "tile_requests.h"
#include "ui/view.h"
#include "zav_vc_protocol.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

// The minute request (40 bytes) of a security dictionary for a date (0
// for today): market 71 goes as 31 under the Hong Kong level-2 flag; the
// code fills at most its 22-byte field.
platform::Data SmallMinuteRequest(const platform::Dictionary& security, uint32_t date,
                                  bool hongKongLevel2);

class ZavZstView : public ui::View {
public:
    ZavZstView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~ZavZstView() override;
    std::string className() const override { return "ZavZstView"; }

    // Keeps the list, shows its first security (none for an empty list)
    // and asks for its minutes.
    void InitWithGGInfos(const std::vector<platform::Dictionary>& securities);
    void OnTime();
    void OnRefZst() { OnTime(); }
    // "REFHQ" refreshes; any message answers true.
    bool callfunc(const platform::Dictionary& message);
    void FetchZstInfo(uint64_t date, const std::optional<platform::Dictionary>& security);
    void OnHQZstRecive(const platform::Dictionary& answer, const platform::Dictionary& param);
    void SetZsFlag(int8_t flag);
    void changeScheme();

    charts::EZavZstView& chart() const { return *m_ezst; }
    const std::optional<platform::Dictionary>& shownSecurity() const { return m_cur_fxzst_secu; }

    std::weak_ptr<shell::ZavVCProtocol> vcdelegate;  // the panel sends nothing through it

private:
    class Host;
    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<Host> m_host;
    std::shared_ptr<charts::EZavZstView> m_ezst;
    std::vector<platform::Dictionary> m_zqinfos;
    std::optional<platform::Dictionary> m_cur_fxzst_secu;
    int8_t m_bzsmode = 1;
    std::shared_ptr<TileReceiver> m_receiver;
    RequestGate m_gate;
};

}  // namespace quotes
