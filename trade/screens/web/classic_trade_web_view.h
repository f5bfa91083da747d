// A page of the classic trade layer's web application (home/jyhtml under
// the caches folder) inside a native screen, such as the trade panel of the
// stock page. It serves what every trade page may call, the classic pages'
// own calls (opening an address, the key/value store, the password check)
// and sends trade functions through the classic trade data object, each
// under a request index: replies to a page that has since been replaced
// are dropped. Nothing loads and nothing is served without a trade login.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "classic_web_account.h"
#include "classic_web_call.h"
#include "trade_web_view.h"
#include "web_call_record.h"

namespace trade {

class EGetData;
class ParseRecv;

// The service locator key of the object that switches the trade frame to a
// native trade screen, and its interface.
inline constexpr char kTradeViewServiceKey[] = "VOVUruroViewProtocol";
class TradeViewSwitcher : public virtual platform::Object {
public:
    virtual void SwitchTradeView(int type, const std::string& name, const std::string& param) = 0;
};

// The account the pages' identity and requests use, made before the view.
struct ClassicWebAccountHolder {
    ClassicWebAccountHolder(EGetData& data, SessionMgrProtocol* bridge) : account(data, bridge) {}
    ClassicWebAccount account;
};

class ClassicTradeWebView : private ClassicWebAccountHolder, public TradeWebView {
public:
    // fullSize: the view spans the screen's width (its own request indexes
    // 2000-3995, else 4000-5995). The data object must outlive the view.
    ClassicTradeWebView(const ui::Rect& frame, bool fullSize, core::ZAVCoreSDKDelegate* locator,
                        EGetData& data, SessionMgrProtocol* bridge);
    ~ClassicTradeWebView() override;
    std::string className() const override { return "ClassicTradeWebView"; }

    // A page relative to home/jyhtml (may carry a query), or relative to
    // home/ (it must still lie under home/jyhtml). False when nothing loads.
    bool loadHtml2(const std::string& page);
    bool loadHtml3(const std::string& page);
    // An address: only https addresses, opened outside after the user agrees.
    void loadUrl(const std::string& address);

    // The page's notices: refresh, cancel the checked orders, cancel all.
    void OnRefcc1();
    void OnCdCheck();
    void OnCdAll();

    // The reply of a request (the classic data object's parsed reply).
    void OnReply(int32_t index, ParseRecv& parser);
    // Tells the page its size ("Get_Size") after a change of height.
    void layoutSubviews() override;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;

    size_t pendingCalls() const { return m_pending.size(); }

private:
    struct ReplySink;
    void ServeClassic(const ClassicWebCall& call);
    void OpenScreen(const ClassicWebCall& call);
    void SendFunction(const ClassicWebCall& call);
    void LocalStorage(const ClassicWebCall& call);
    void CheckPassword(const ClassicWebCall& call);
    int16_t TakeIndex();
    void MarkActivity();
    void Run(const std::string& script);

    EGetData& m_data;
    bool m_fullSize;
    core::ZAVCoreSDKDelegate* m_locator;
    std::shared_ptr<ReplySink> m_sink;
    std::map<int16_t, WebCallRecord> m_pending;
    double m_lastHeight = -1;
};

}  // namespace trade
