// Pictures of the order form in both skins: a buy and a sell of an A share,
// and the confirmation of a buy, written to order_form_pictures/ for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "order_form_fixture.h"
#include "test_pictures.h"
#include "ui/bitmap.h"

namespace orderformtest {
namespace {

class OrderFormPictures : public OrderFormTest {
protected:
    void Shoot(const std::string& name, int skin) {
        m_driver.AdvanceClock(600);
        m_driver.RunTurn();
        const std::string path = testsupport::PicturesFolder("order_form_pictures") + "/" + name +
                                 (skin ? "_black" : "_white") + "@2x.png";
        ui::Bitmap bitmap = m_driver.Render();
        ASSERT_TRUE(bitmap.SavePng(path)) << path;
        std::set<uint32_t> colours;
        for (int y = 0; y < bitmap.height(); y += 7)
            for (int x = 0; x < bitmap.width(); x += 7)
                colours.insert(bitmap.PixelAt(x, y).ToArgb());
        EXPECT_GT(colours.size(), 4u) << path;
    }
};

TEST_F(OrderFormPictures, BuySellAndConfirmationInBothSkins) {
    for (int skin : {0, 1}) {
        SetSkin(skin);
        m_form->view()->setBackgroundColor(shell::SchemeColor("TradeBar", "BackColor"));
        Use(AShare(1));
        m_form->quantityField()->setText("200");
        Shoot("order_form_buy", skin);
        Use(AShare(2));
        m_form->quantityField()->setText("100");
        Shoot("order_form_sell", skin);
        Use(AShare(1));
        m_form->quantityField()->setText("200");
        m_form->BuyBtnClick();
        Shoot("order_form_confirmation", skin);
        m_form->confirmation()->ZavAlertHide();
        m_driver.AdvanceClock(600);
        m_driver.RunTurn();
    }
}

}  // namespace
}  // namespace orderformtest
