// The stock page's information list: one row per information item of the
// shown security (news, announcements), with its title and its date and
// time. Tapping a row asks the information service for the item's text
// file and, when the text arrives, hands the security's name and code as
// title and the text to the page controller, which opens the detail page.
//
// Main thread only. Each tap sends one request; each answer opens the
// detail page once. Answers that arrive after the list went are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stock_page_records.h"
#include "ui/table_view.h"
#include "value/value.h"

namespace core {
class ColourInfo;
class PositionInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

inline constexpr uint16_t kInfoTextJob = 4631;
inline constexpr size_t kInfoTextRequestSize = 114;
// The longest file path the request carries, before its terminating zero.
inline constexpr size_t kInfoPathLimit = 99;

// "infoshop/files/<yyyymm>/<info_url>": the item's text file.
std::string InfoFilePath(const XxdlInfo& item);
// The 114-byte text request of a file path (cut to 99 bytes).
platform::Data InfoTextRequest(const std::string& path);
// "MM-DD  hh:mm" of an item's date (yyyymmdd) and time (hhmmss).
std::string InfoTimeText(int32_t ymd, int32_t hms);

class EZavGgXxdlView : public ui::TableView,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
public:
    static constexpr int kTitleTag = 11003;
    static constexpr int kTimeTag = 11004;

    EZavGgXxdlView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~EZavGgXxdlView() override;
    std::string className() const override { return "EZavGgXxdlView"; }

    // Nothing before the first answer; each answer replaces the whole list.
    const std::optional<std::vector<XxdlInfo>>& XxdlInfoArray() const { return m_items; }
    void setXxdlInfoArray(std::optional<std::vector<XxdlInfo>> items) {
        m_items = std::move(items);
    }
    std::string Name;
    std::string Code;
    // The page controller's opening of the detail page (title, text); the
    // tap ends silently while it is empty.
    std::function<void(const std::string& title, const std::string& text)> showZxinfoDetail;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    // Rows are laid out for the screen's width when made; a window resized
    // since makes them again at the new width.
    void layoutSubviews() override;
    // The answer of a text request.
    void OnHQZxinfoRecive(const platform::Dictionary& answer);

private:
    class Receiver;
    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<const core::ColourInfo> m_ColourInfo;
    std::shared_ptr<const core::PositionInfo> m_PosInfo;
    std::shared_ptr<Receiver> m_receiver;
    std::optional<std::vector<XxdlInfo>> m_items;
    double m_rowsWidth = -1;  // the screen width the shown rows were made at
};

}  // namespace quotes
