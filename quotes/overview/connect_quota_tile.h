// The connect-quota tile of the market overview: the remaining daily
// quotas of the two stock-connect directions side by side, each a title
// over its amount in 亿 or 万. Each refresh asks the quote server for the
// one quota field of the two quota securities; the tile has no taps.
#pragma once

#include <memory>
#include <string>

#include "bk_table_delegate.h"
#include "overview_tile_records.h"
#include "tile_requests.h"
#include "ui/label.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

// The 72-byte quote request of the two quota securities.
platform::Data QuotaRequest();
// An amount as the tile shows it: 亿 from 100000000, 万 from 10000.
std::string QuotaText(float value);

class ZavHgtView : public ui::View {
public:
    ZavHgtView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~ZavHgtView() override;
    std::string className() const override { return "ZavHgtView"; }

    void OnRefHq();
    void OnGgtRecive(const platform::Dictionary& answer);
    void SetGgtEd(const std::string& text) { m_ggtsyed->setText(text); }
    void SetHgtEd(const std::string& text) { m_hgtsyed->setText(text); }
    void UpdateScheme();
    void cleanscreen();
    void layoutSubviews() override;

    BkTableDelegate* m_delegate = nullptr;  // not owned; the tile sends it nothing

    const ui::Label& ggtName() const { return *m_ggtname; }
    const ui::Label& ggtAmount() const { return *m_ggtsyed; }
    const ui::Label& hgtName() const { return *m_hgtname; }
    const ui::Label& hgtAmount() const { return *m_hgtsyed; }

private:
    void Columns(double y1, double h1, double y2, double h2);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<ui::Label> m_ggtname, m_ggtsyed, m_hgtname, m_hgtsyed;
    std::shared_ptr<ui::View> m_line;
    std::shared_ptr<TileReceiver> m_receiver;
    RequestGate m_gate;
};

}  // namespace quotes
