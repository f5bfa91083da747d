// The emoji keyboard: six pages of twenty emoji pictures and a delete key,
// paged sideways. Choosing a picture appends its text code at the end of
// the text field; the delete key removes the character before the caret.
// After each change the keyboard hands the field's whole text to its
// delegate (the input bar).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/scroll_view.h"
#include "ui/text_field.h"

namespace chat {

class EmojiPageVCDelegate {
public:
    virtual ~EmojiPageVCDelegate() = default;
    virtual void passTextViewValue(const std::string& text) = 0;
};

inline constexpr int kEmojiPageCount = 6;

// What page p's grid holds: rows of cells, each an emoji's three-digit
// number or "" for the delete key (the last cell of the last row).
std::vector<std::vector<std::string>> EmojiPanelCells(int pageIndex);

class EmojiPanelVC : public ui::View {
public:
    EmojiPanelVC(int pageIndex, std::function<void(const std::string&)> didSelectEmoji,
                 std::function<void()> deleteEmoji);
    std::string className() const override { return "EmojiPanelVC"; }
    int pageIndex() const { return m_pageIndex; }
    void layoutSubviews() override;

private:
    int m_pageIndex;
    std::vector<std::vector<std::shared_ptr<ui::Button>>> m_cells;
};

class EmojiPageVC : public ui::View, private ui::ScrollViewDelegate {
public:
    // The keyboard acts on the field; it does not keep it alive.
    explicit EmojiPageVC(std::weak_ptr<ui::TextField> textView);
    std::string className() const override { return "EmojiPageVC"; }

    void setDelegate(EmojiPageVCDelegate* delegate) { m_delegate = delegate; }
    EmojiPageVCDelegate* delegate() const { return m_delegate; }

    // The page shown (0 to 5); showing one out of range does nothing.
    int currentPage() const { return m_currentPage; }
    void showPage(int page, bool animated = false);
    // The panel of a page next to the one shown, as paging asks for it: none
    // before page 0 or after page 5.
    std::shared_ptr<EmojiPanelVC> panelBefore(int page) const;
    std::shared_ptr<EmojiPanelVC> panelAfter(int page) const;

    void didSelectEmoji(const std::string& number);
    void deleteEmoji();

    void layoutSubviews() override;
    void drawOverSubviews() override;

private:
    std::shared_ptr<EmojiPanelVC> MakePanel(int page);
    void TellDelegate();
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override;

    std::weak_ptr<ui::TextField> m_textView;
    EmojiPageVCDelegate* m_delegate = nullptr;
    std::shared_ptr<ui::ScrollView> m_pages;
    std::vector<std::shared_ptr<EmojiPanelVC>> m_panels;
    int m_currentPage = 0;
};

}  // namespace chat
