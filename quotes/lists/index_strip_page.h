// A page that shows the index strip on its own: the three cells of the
// custom settings' index list (market, code and target triples), filled
// from one combined quote request when the page loads. The self-selected
// list hosts the same cells in its header; this page lets the strip be
// opened (and pictured) by key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "index_label_strip.h"
#include "ranking_records.h"
#include "ui/view_controller.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace quotes {

inline constexpr char kIndexStripKey[] = "ZavIndexStrip";

// The securities of an index list text: "market,code,target" triples
// separated by commas, as the self-selected list's strip reads them
// (ParseStripSetting: at most the strip's three; an incomplete last triple
// is left out).
std::vector<platform::Dictionary> IndexListSecurities(const std::string& list);

// The texts a cell shows for an answer entry: name, price, change,
// percentage and direction flag.
struct IndexCellTexts {
    std::string name, price, change, percent;
    int16_t flag = 0;
};
IndexCellTexts IndexTexts(const QuoteEntry& entry);

class IndexStripPage : public ui::ViewController {
public:
    explicit IndexStripPage(core::ZAVCoreSDKDelegate& locator);
    ~IndexStripPage() override;
    void viewDidLoad() override;
    void OnRecive(const platform::Dictionary& answer);
    const std::vector<std::shared_ptr<CustomMarketLabel>>& cells() const { return m_cells; }

private:
    class Receiver;
    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<Receiver> m_receiver;
    std::vector<platform::Dictionary> m_secus;
    std::vector<std::shared_ptr<CustomMarketLabel>> m_cells;
};

void RegisterIndexStripPage(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
