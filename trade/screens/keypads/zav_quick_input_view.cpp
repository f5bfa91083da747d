#include "zav_quick_input_view.h"

#include <cstdlib>

#include "device/main_screen.h"
#include "frame_theme.h"
#include "order_form_numbers.h"
#include "runloop/run_loop.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

ZavQuickInputView::ZavQuickInputView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ui::Color::FromBytes(183, 183, 183));
    m_scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, frame.width(), frame.height()));
    m_scroll->setContentSize(ui::Size(2 * frame.width(), frame.height()));
    m_scroll->setScrollEnabled(false);
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setContentOffset(ui::Point(0, 0));
    addSubview(m_scroll);
    platform::RunLoop::Main().PostDelayed(
        0, [this] { BuildPages(); }, this);
}

ZavQuickInputView::~ZavQuickInputView() { platform::RunLoop::Main().CancelDelayed(this); }

ui::ImagePtr ZavQuickInputView::Skin(const char* name) const {
    return m_sdkdelegate ? m_sdkdelegate->GetZavSkinImg2("ZavJyPlugin_Resource", name) : nullptr;
}

void ZavQuickInputView::BuildPages() {
    if (m_built) return;
    m_built = true;
    const double m = magin;
    const double w = platform::GetMainScreen().width;
    initViewbybtnWidth((w - 5 * m) * 0.25, 0, 0);
    initViewbybtnWidth((w - 6 * m) / 5, 1, frame().width());
    m_placedWidth = frame().width();
}

ui::Rect ZavQuickInputView::KeyFrame(const KeyPlace& place, double width) const {
    // The page's key width: the price page has four columns, the amount
    // page five (the fractions first); the pages lie side by side.
    const double m = magin, h = bounds().height(), rh = (h - 5 * m) / 4;
    const double bw = place.page == 0 ? (width - 5 * m) * 0.25 : (width - 6 * m) / 5;
    const double x = place.page * width + m + place.column * (bw + m);
    if (place.column == 0 && place.page == 1 && place.rows == 0)
        return ui::Rect(x, m, bw, h - 2 * m);  // the fractions' backdrop
    return ui::Rect(x, m + place.row * (rh + m), bw, place.rows * rh + (place.rows - 1) * m);
}

void ZavQuickInputView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Shown at another width than it was built for (a window resized, the
    // keypad laid across the screen it shows on): the pages and their keys
    // are placed again for it, the page shown kept in view.
    const double width = bounds().width();
    if (!m_built || width <= 0 || width == m_placedWidth) return;
    m_placedWidth = width;
    m_scroll->setFrame(bounds());
    m_scroll->setContentSize(ui::Size(2 * width, bounds().height()));
    for (const KeyPlace& place : m_places) {
        if (place.view) place.view->setFrame(KeyFrame(place, width));
    }
    if (m_table) {
        const ui::Rect backdrop = KeyFrame({nullptr, 1, 0, 0, 0}, width);
        m_table->setFrame(ui::Rect(backdrop.x() + 2, backdrop.y() + 2, backdrop.width() - 4,
                                   backdrop.height() - 4));
    }
    m_scroll->setContentOffset(ui::Point(m_page * width, 0), false);
}

void ZavQuickInputView::initViewbybtnWidth(double bw, int page, double x0) {
    const double m = magin;
    const double h = frame().height();
    const double rh = (h - 5 * m) / 4;
    auto columnX = [&](int c) { return x0 + m + c * (bw + m); };
    auto rowY = [&](int r) { return m + r * (rh + m); };
    // Keys without their skin pictures are drawn in plain colours.
    const ui::Color keyColour = ui::Color::FromBytes(250, 250, 250);
    if (page == 1) {
        auto backdrop = std::make_shared<ui::ImageView>(ui::Rect(x0 + m, m, bw, h - 2 * m));
        backdrop->setImage(Skin("inputmune_quick"));
        backdrop->setBackgroundColor(ui::Color::FromBytes(214, 215, 220));
        m_scroll->addSubview(backdrop);
        m_places.push_back({backdrop.get(), 1, 0, 0, 0});
        m_table =
            std::make_shared<ui::TableView>(ui::Rect(x0 + m + 2, m + 2, bw - 4, h - 2 * m - 4));
        m_table->setBackgroundColor(ui::Color::Clear());
        m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
        m_table->setShowsVerticalScrollIndicator(false);
        m_table->setClipsToBounds(true);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        m_scroll->addSubview(m_table);
        m_table->reloadData();
    }
    for (size_t i = 0; i < numberArray.size(); ++i) {
        auto key = std::make_shared<ui::Button>(
            ui::Rect(columnX(int(i % 3) + page), rowY(int(i / 3)), bw, rh));
        key->setBackgroundImage(Skin("inputBtn_quick"), ui::kControlStateNormal);
        key->setBackgroundImage(Skin("inputBtnP_quick"), ui::kControlStateHighlighted);
        key->setBackgroundColor(keyColour);
        key->setCornerRadius(4);
        key->setTitle(numberArray[i], ui::kControlStateNormal);
        key->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
        key->setTitleColor(ui::Color::Black(), ui::kControlStateHighlighted);
        key->setTitleFont(ui::Font::Named("Arial", 5 * m));
        const std::string title = numberArray[i];
        key->addTarget([this, title](ui::Button&) { numBtnClick(title); },
                       ui::kControlEventTouchUpInside);
        m_scroll->addSubview(key);
        m_places.push_back({key.get(), page, int(i % 3) + page, int(i / 3), 1});
    }
    for (size_t j = 0; j < funcArray.size(); ++j) {
        const std::string& name = funcArray[j];
        auto key = std::make_shared<ui::Button>(ui::Rect(columnX(page + 3), rowY(int(j)), bw, rh));
        key->setCornerRadius(4);
        key->setBackgroundColor(keyColour);
        if (name == "退格") {
            key->setBackgroundImage(Skin("inputdel_quick"), ui::kControlStateNormal);
            key->setBackgroundImage(Skin("inputdelP_quick"), ui::kControlStateHighlighted);
            key->setTag(kBackspaceTag);
            if (!Skin("inputdel_quick")) {
                key->setTitle("⌫", ui::kControlStateNormal);
                key->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
            }
        } else if (name == "清空") {
            key->setBackgroundImage(Skin("inputBtn_quick"), ui::kControlStateNormal);
            key->setBackgroundImage(Skin("inputBtnP_quick"), ui::kControlStateHighlighted);
            key->setTitle(shell::DisplayText("清空"), ui::kControlStateNormal);
            key->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
            key->setTitleColor(ui::Color::Black(), ui::kControlStateHighlighted);
            key->setTitleFont(ui::Font::SystemFont(3.5 * m));
            key->setTag(kClearTag);
        } else if (name == "确认") {
            const bool buy = manager && manager->vtype == 1;
            key->setFrame(ui::Rect(columnX(page + 3), rowY(int(j)), bw, 2 * rh + m));
            key->setTitle(getSureBtnText(), ui::kControlStateNormal);
            key->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
            key->setTitleColor(ui::Color::White(), ui::kControlStateHighlighted);
            key->setTitleFont(ui::Font::SystemFont(3.5 * m));
            const ui::ImagePtr back = Skin(buy ? "Buybtn_quick" : "Sellbtn_quick");
            key->setBackgroundImage(back, ui::kControlStateNormal);
            key->setBackgroundImage(back, ui::kControlStateHighlighted);
            key->setBackgroundColor(buy ? ui::Color::FromBytes(228, 60, 50)
                                        : ui::Color::FromBytes(40, 130, 220));
            key->setTag(kConfirmTag);
            if (manager && manager->hostType == 1) {
                const bool amount = m_target && m_target->tag() == kAmountFieldTag;
                if (manager->sttype == 5)
                    m_sureInset = amount ? m : 2.5 * m;
                else if (manager->sttype == 6)
                    m_sureInset = amount ? 0.5 * m : m;
            }
            if (m_sure == nullptr) m_sure = key.get();
        }
        const int tag = key->tag();
        key->addTarget([this, tag](ui::Button&) { funcBtnClick(tag); },
                       ui::kControlEventTouchUpInside);
        m_scroll->addSubview(key);
        m_places.push_back({key.get(), page, page + 3, int(j), name == "确认" ? 2 : 1});
    }
}

void ZavQuickInputView::setTarget(std::shared_ptr<ui::TextField> field) {
    m_target = std::move(field);
    if (!m_target) return;
    if (m_target->tag() == kPriceFieldTag) {
        m_page = 0;
        m_scroll->setContentOffset(ui::Point(0, 0), true);
    } else if (m_target->tag() == kAmountFieldTag) {
        m_page = 1;
        m_scroll->setContentOffset(ui::Point(frame().width(), 0), true);
    }
}

std::string ZavQuickInputView::getSureBtnText() const {
    const bool buy = manager && manager->vtype == 1;
    const bool credit = manager && manager->hostType != 0;
    const bool margin = manager && manager->sttype == 5;
    const char* label = buy ? (!credit  ? "买入"
                               : margin ? "融资买入"
                                        : "担保品买入")
                            : (!credit  ? "卖出"
                               : margin ? "融券卖出"
                                        : "担保品卖出");
    return shell::DisplayText(label);
}

std::optional<std::string> ZavQuickInputView::getAmountValueby(const std::string& maxNum,
                                                               int32_t rate) {
    if (!manager || !manager->m_strMSGS) return std::nullopt;
    const std::string text =
        std::to_string(order::ShareOfMaximum(maxNum, *manager->m_strMSGS, rate));
    if (m_target) {
        // A short pulse shows which field took the amount.
        ui::TextField* field = m_target.get();
        std::weak_ptr<ui::View> weak = m_target;
        ui::View::animate(
            0.2, [field] { field->setTransform(ui::AffineTransform::Scale(1.3, 1.3)); },
            [weak](bool) {
                platform::RunLoop::Main().PostDelayed(300, [weak] {
                    if (auto f = weak.lock())
                        ui::View::animate(
                            0.2, [&f] { f->setTransform(ui::AffineTransform::Identity()); });
                });
            });
    }
    return text;
}

void ZavQuickInputView::numberKeyboardInput(ui::TextField* field, int64_t num) {
    if (field == nullptr) return;
    field->setText(field->text() + std::to_string(int32_t(num)));
    Changed();
}

void ZavQuickInputView::numberKeyboardBackspace(ui::TextField* field) {
    if (field == nullptr || field->text().empty()) return;
    std::string text = field->text();
    // Drop the last character, whole.
    size_t cut = text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.erase(cut);
    field->setText(text);
    Changed();
}

void ZavQuickInputView::numBtnClick(const std::string& key) {
    if (m_target) {
        if (std::strtod(m_target->text().c_str(), nullptr) > 9999999.0) return;
        m_target->setText(m_target->text() + key);
    }
    Changed();
}

void ZavQuickInputView::funcBtnClick(int tag) {
    if (m_target) {
        if (tag == kBackspaceTag) m_target->deleteBackward();
        if (tag == kClearTag) m_target->setText("");
    }
    if (tag == kConfirmTag && sureBtnClick) sureBtnClick();
    Changed();
}

bool ZavQuickInputView::HandlePhysicalKey(const ui::KeyEvent& key) {
    if (key.modifiers != ui::kModifierNone) return false;
    if (key.code == ui::KeyCode::kReturn) {
        funcBtnClick(kConfirmTag);
        return true;
    }
    if (key.code == ui::KeyCode::kEscape && closeRequested) {
        closeRequested();
        return true;
    }
    return false;
}

void ZavQuickInputView::SelectFraction(int row) {
    if (!m_target || m_target->tag() != kAmountFieldTag) return;
    m_target->setText(
        getAmountValueby(manager ? manager->labelMaxNum : std::string(), row + 1).value_or(""));
    Changed();
}

double ZavQuickInputView::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath) {
    return double(int(float(table.frame().height()) * 0.25f));
}

ui::TableViewCellPtr ZavQuickInputView::cellForRowAtIndexPath(ui::TableView& table,
                                                              ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("kCellIdentifier");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>("kCellIdentifier");
        cell->setBackgroundColor(ui::Color::Clear());
        cell->contentView().setBackgroundColor(ui::Color::Clear());
        const ui::Size size = table.frame().size;
        auto label = std::make_shared<ui::Label>();
        label->setFrame(ui::Rect(1, 1, size.width - 2, size.height * 0.25 - 2));
        label->setBackgroundColor(ui::Color::FromBytes(227, 228, 232));
        label->setTextColor(ui::Color::Black());
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setTag(1);
        cell->contentView().addSubview(label);
    }
    if (auto* label = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(1)))
        label->setText(size_t(path.row) < menulist.size() ? menulist[size_t(path.row)] : "");
    return cell;
}

void ZavQuickInputView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    SelectFraction(path.row);
}

}  // namespace trade
