#include "lg_image_picker_select_view.h"

#include "chat_style.h"

namespace chat {

LGImagePickerSelectView::LGImagePickerSelectView(double screenWidth) {
    setFrame(ui::Rect{{0, 0}, {screenWidth, 64}});
    setBackgroundColor(ui::Color::Clear());
    auto shade = std::make_shared<ui::View>();
    shade->setFrame(ui::Rect{{0, 0}, {screenWidth, 64}});
    shade->setBackgroundColor(ui::Color::Black());
    shade->setAlpha(0.6);
    addSubview(shade);
    m_back = std::make_shared<ui::Button>();
    m_back->setFrame(ui::Rect{{0, 20}, {60, 50}});
    m_back->setImage(style::BundleImage("btn_back_imagePicker"), ui::kControlStateNormal);
    m_back->setImageEdgeInsets(ui::EdgeInsets{0, 20, 25, 24});
    addSubview(m_back);
    m_select = std::make_shared<ui::Button>();
    m_select->setFrame(ui::Rect{{screenWidth - 55, 20}, {40, 40}});
    m_select->setImageEdgeInsets(ui::EdgeInsets{0, 8, 8, 0});
    m_select->setImage(style::BundleImage("checkbox_pic_non2"), ui::kControlStateNormal);
    m_select->setImage(style::BundleImage("checkbox_pic2"), ui::kControlStateSelected);
    addSubview(m_select);
}

void LGImagePickerSelectView::addTarget(ui::Button::Action back, ui::Button::Action select,
                                        unsigned events) {
    m_back->addTarget(std::move(back), events);
    m_select->addTarget(std::move(select), events);
}

}  // namespace chat
