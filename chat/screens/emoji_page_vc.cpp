#include "emoji_page_vc.h"

#include <algorithm>
#include <string>

#include "chat_style.h"
#include "kw_utils.h"
#include "ui/draw_context.h"

namespace chat {

namespace {

// The emoji the panels count in all; six pages show the first 120.
constexpr int kEmojiCount = 123;
constexpr int kPerPage = 20;
constexpr int kColumns = 7;
constexpr double kCellSize = 30;
constexpr double kSideMargin = 20;
constexpr double kTopMargin = 8;
constexpr double kTopInset = 15;
constexpr double kLineSpacing = 25;
// The page dots sit in a strip at the bottom.
constexpr double kDotsHeight = 20;
constexpr double kDotSize = 7;
constexpr double kDotPitch = 16;

// The emoji's number as its picture is named: three digits, zeros first.
std::string Number(int n) {
    std::string text = std::to_string(n);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

}  // namespace

std::vector<std::vector<std::string>> EmojiPanelCells(int p) {
    std::vector<std::vector<std::string>> rows;
    const int left = kEmojiCount - kPerPage * p;
    const int rowCount = left > 19 ? 3 : (left + 7) / 7;
    for (int s = 0; s < rowCount; ++s) {
        const int cells = left - 7 * s > 6 ? 7 : left - 7 * s + 1;
        std::vector<std::string> row;
        for (int i = 0; i < cells; ++i) {
            const bool last = s == rowCount - 1 && i == cells - 1;
            row.push_back(last ? std::string() : Number(7 * s + i + kPerPage * p + 1));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

EmojiPanelVC::EmojiPanelVC(int pageIndex, std::function<void(const std::string&)> didSelectEmoji,
                           std::function<void()> deleteEmoji)
    : m_pageIndex(pageIndex) {
    setBackgroundColor(style::EmojiKeyboardBackground());
    for (const auto& numbers : EmojiPanelCells(pageIndex)) {
        std::vector<std::shared_ptr<ui::Button>> row;
        for (const std::string& number : numbers) {
            auto cell = std::make_shared<ui::Button>();
            cell->setBackgroundImage(style::BundleImage(number.empty() ? "delete" : number),
                                     ui::kControlStateNormal);
            if (number.empty())
                cell->addTarget([deleteEmoji](ui::Button&) { deleteEmoji(); },
                                ui::kControlEventTouchUpInside);
            else
                cell->addTarget([didSelectEmoji, number](ui::Button&) { didSelectEmoji(number); },
                                ui::kControlEventTouchUpInside);
            addSubview(cell);
            row.push_back(std::move(cell));
        }
        m_cells.push_back(std::move(row));
    }
}

// Seven cells a row spread over the width less 20 points each side (the
// first at the left edge, the last at the right); rows 25 points apart
// below a 15-point inset, 8 points down from the top.
void EmojiPanelVC::layoutSubviews() {
    const double width = bounds().size.width - 2 * kSideMargin;
    const double pitch = (width - kCellSize) / (kColumns - 1);
    for (size_t s = 0; s < m_cells.size(); ++s)
        for (size_t i = 0; i < m_cells[s].size(); ++i)
            m_cells[s][i]->setFrame(
                ui::Rect{{kSideMargin + double(i) * pitch,
                          kTopMargin + kTopInset + double(s) * (kCellSize + kLineSpacing)},
                         {kCellSize, kCellSize}});
}

EmojiPageVC::EmojiPageVC(std::weak_ptr<ui::TextField> textView) : m_textView(std::move(textView)) {
    setBackgroundColor(style::EmojiKeyboardBackground());
    m_pages = std::make_shared<ui::ScrollView>();
    m_pages->setPagingEnabled(true);
    m_pages->setBounces(false);
    m_pages->setDelegate(this);
    addSubview(m_pages);
    for (int page = 0; page < kEmojiPageCount; ++page) {
        m_panels.push_back(MakePanel(page));
        m_pages->addSubview(m_panels.back());
    }
}

std::shared_ptr<EmojiPanelVC> EmojiPageVC::MakePanel(int page) {
    // The blocks reach the keyboard, which owns the panels, so the delegate
    // told is the one set last.
    return std::make_shared<EmojiPanelVC>(
        page, [this](const std::string& number) { didSelectEmoji(number); },
        [this] { deleteEmoji(); });
}

std::shared_ptr<EmojiPanelVC> EmojiPageVC::panelBefore(int page) const {
    return page <= 0 || page >= kEmojiPageCount ? nullptr : m_panels[size_t(page - 1)];
}

std::shared_ptr<EmojiPanelVC> EmojiPageVC::panelAfter(int page) const {
    return page < 0 || page >= kEmojiPageCount - 1 ? nullptr : m_panels[size_t(page + 1)];
}

void EmojiPageVC::showPage(int page, bool animated) {
    if (page < 0 || page >= kEmojiPageCount) return;
    m_currentPage = page;
    m_pages->setContentOffset(ui::Point{bounds().size.width * page, 0}, animated);
    setNeedsDisplay();
}

void EmojiPageVC::didSelectEmoji(const std::string& number) {
    auto field = m_textView.lock();
    if (!field) return;
    const EmojiTable& codes = KwUtils::emojiNumToCStrDict();
    if (auto code = codes.find(number); code != codes.end())
        field->setText(field->text() + code->second);
    TellDelegate();
}

void EmojiPageVC::deleteEmoji() {
    auto field = m_textView.lock();
    if (!field) return;
    field->deleteBackward();
    TellDelegate();
}

void EmojiPageVC::TellDelegate() {
    auto field = m_textView.lock();
    if (m_delegate && field) m_delegate->passTextViewValue(field->text());
}

void EmojiPageVC::layoutSubviews() {
    const ui::Size size = bounds().size;
    m_pages->setFrame(ui::Rect{{0, 0}, size});
    m_pages->setContentSize(ui::Size{size.width * kEmojiPageCount, size.height});
    for (size_t page = 0; page < m_panels.size(); ++page)
        m_panels[page]->setFrame(
            ui::Rect{{size.width * double(page), 0}, {size.width, size.height - kDotsHeight}});
    m_pages->setContentOffset(ui::Point{size.width * m_currentPage, 0});
}

void EmojiPageVC::scrollViewDidEndDecelerating(ui::ScrollView& view) {
    const double width = bounds().size.width;
    if (width > 0)
        m_currentPage =
            std::clamp(int(view.contentOffset().x / width + 0.5), 0, kEmojiPageCount - 1);
    setNeedsDisplay();
}

void EmojiPageVC::scrollViewDidEndScrollingAnimation(ui::ScrollView& view) {
    scrollViewDidEndDecelerating(view);
}

// The page control: six dots centred in the bottom strip, the current one
// darker.
void EmojiPageVC::drawOverSubviews() {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    const ui::Size size = bounds().size;
    const double x0 = (size.width - kDotPitch * (kEmojiPageCount - 1)) / 2 - kDotSize / 2;
    const double y = size.height - kDotsHeight / 2 - kDotSize / 2;
    for (int page = 0; page < kEmojiPageCount; ++page) {
        ctx->SetFillColor(page == m_currentPage ? style::CurrentPageIndicator()
                                                : style::PageIndicator());
        ctx->FillEllipseInRect(ui::Rect{{x0 + kDotPitch * page, y}, {kDotSize, kDotSize}});
    }
}

}  // namespace chat
