// The multi-account manager ("多账号管理"): the normal list of saved trade
// accounts and, behind an edit button, the edit list that deletes them. The
// two lists are stacked; edit mode fades one into the other.
#pragma once

#include <memory>

#include "multizh_manager.h"
#include "ui/button.h"
#include "ui/view_controller.h"

namespace shell {
class ScreenRegistry;
}

namespace trade {

class VovUruroAccountSetController : public ui::ViewController {
public:
    static constexpr char kClassName[] = "VovUruroAccountSetController";

    VovUruroAccountSetController(core::ZAVCoreSDKDelegate* locator, std::shared_ptr<EGetData> data);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void OnRButton();
    void buttonBack();
    bool isEditing() const { return m_bEdit; }

    MultizhManager* managerView() const { return m_MangerView.get(); }
    MultizhManagerEdit* managerEditView() const { return m_MangerEditView.get(); }
    ui::Button* rightButton() const { return m_rbutton.get(); }

private:
    void edit();

    core::ZAVCoreSDKDelegate* m_SDKDelegate;
    std::shared_ptr<EGetData> m_eGetData;
    bool m_bEdit = false;
    std::shared_ptr<MultizhManager> m_MangerView;
    std::shared_ptr<MultizhManagerEdit> m_MangerEditView;
    std::shared_ptr<ui::Button> m_rbutton;
};

// Registers the screen under its class name. data: the client's classic
// trade data object when the screen opens.
void RegisterMultiAccountScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                                std::function<std::shared_ptr<EGetData>()> data);

}  // namespace trade
