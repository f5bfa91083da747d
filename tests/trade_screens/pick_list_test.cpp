// The pick list: the panel's height by the number of rows, the choice and
// the cancel reported to the delegate, nothing without one.
#include <gtest/gtest.h>

#include "ui/test_driver.h"
#include "zav_select_view_controller.h"

namespace {

struct PickListRecorder : trade::ZavSelectViewControllerDelegate {
    std::vector<int64_t> chosen;
    void DidSelectIndex(trade::ZavSelectViewController&, int64_t index) override {
        chosen.push_back(index);
    }
};

class PickListTest : public ::testing::Test {
protected:
    std::shared_ptr<trade::ZavSelectViewController> Show(
        std::vector<std::string> items, trade::ZavSelectViewControllerDelegate* d) {
        auto picker = std::make_shared<trade::ZavSelectViewController>();
        picker->setTitle("银行选择");
        picker->setItems(std::move(items));
        picker->setDelegate(d);
        ui::ViewController::SetRootViewController(m_driver, picker);
        m_driver.RunTurn();
        return picker;
    }
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
};

TEST_F(PickListTest, PanelHeightFollowsTheRows) {
    struct Case {
        size_t rows;
        double panel, table;
    };
    for (const Case& c : {Case{0, 84, 0}, Case{3, 210, 126}, Case{4, 252, 168}, Case{5, 273, 189},
                          Case{9, 273, 189}}) {
        SCOPED_TRACE(c.rows);
        std::vector<std::string> items;
        for (size_t i = 0; i < c.rows; ++i) items.push_back("样本银行" + std::to_string(i));
        auto picker = Show(items, nullptr);
        const ui::Rect panel = picker->panel()->frame();
        EXPECT_EQ(panel.height(), c.panel);
        EXPECT_EQ(panel.x(), 40);
        EXPECT_EQ(panel.width(), 375 - 80);
        EXPECT_EQ(panel.y(), (667 - c.panel) / 2);
        EXPECT_EQ(picker->table()->frame().height(), c.table);
        EXPECT_EQ(picker->cancelButton()->frame().y(), c.panel - 42);
        EXPECT_EQ(picker->titleLabel()->text(), "银行选择");
    }
}

TEST_F(PickListTest, ChoiceAndCancelReachTheDelegate) {
    PickListRecorder recorder;
    auto picker = Show({"样本银行甲", "样本银行乙", "样本银行丙"}, &recorder);
    ASSERT_NE(m_driver.FindByText("样本银行甲"), nullptr);
    m_driver.Tap(*m_driver.FindByText("样本银行甲"));
    m_driver.RunTurn();
    m_driver.Tap(*m_driver.FindByText("样本银行丙"));
    m_driver.RunTurn();
    m_driver.Tap(*picker->cancelButton());
    m_driver.RunTurn();
    EXPECT_EQ(recorder.chosen, (std::vector<int64_t>{0, 2, -1}));
    EXPECT_EQ(ui::ViewController::RootViewControllerOf(m_driver), picker.get())
        << "the pick list leaves closing to its caller";
}

TEST_F(PickListTest, WithoutDelegateChoosingDoesNothing) {
    auto picker = Show({"样本银行甲"}, nullptr);
    m_driver.Tap(*m_driver.FindByText("样本银行甲"));
    m_driver.Tap(*picker->cancelButton());
    m_driver.RunTurn();
    EXPECT_EQ(picker->delegate(), nullptr);
}

}  // namespace
