// The feedback form ("用户反馈"): the user's comment and a mobile number for
// the answer, sent as the named service "NOTICE.1201" over the quote
// session; the hotline line sits below the form. A number that is not 11
// characters long, or no comment, is refused with an alert before anything
// is sent; the server's acceptance is answered with a thank-you naming the
// broker.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "answer_receiver.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"
#include "zav_service_locator.h"

namespace settings {

class ZavFeedbackController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static constexpr char kClassName[] = "ZavFeedbackController";
    static constexpr char kService[] = "NOTICE.1201";
    static constexpr char kPlaceholder[] =
        "如果您在使用本软件时发现问题，或者对手机证券业务有相关建议，欢迎反馈给我们，您的建议是我们"
        "的"
        "动力！";

    // brokerTag: the current broker's tag, named in the thank-you.
    ZavFeedbackController(shell::ZavServiceLocator& locator,
                          std::function<std::string()> brokerTag);
    ~ZavFeedbackController() override;

    // The request body: the comment and the number as JSON strings.
    static std::string RequestBody(const std::string& content, const std::string& phone);

    void viewDidLoad() override;

    // The send button: checks, then sends.
    void btnSubmitClick();
    // The answer of the request.
    void OnContentTextRecive(const platform::Value& answer);

    ui::TextField* contentField() const { return m_textView.get(); }
    ui::TextField* phoneField() const { return m_phoneTextField.get(); }
    ui::Button* submitButton() const { return m_submit.get(); }
    ui::Label* hotlineLabel() const { return m_footView.get(); }
    ui::TableView* table() const { return m_tableView.get(); }

    int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.section == 0 ? 125 : 44;
    }
    double heightForHeaderInSection(ui::TableView&, int) override { return 10; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int) override;

private:
    void Alert(const std::string& message);

    shell::ZavServiceLocator& m_locator;
    std::function<std::string()> m_brokerTag;
    std::shared_ptr<AnswerReceiver> m_receiver;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::TextField> m_textView;
    std::shared_ptr<ui::TextField> m_phoneTextField;
    std::shared_ptr<ui::Button> m_submit;
    std::shared_ptr<ui::Label> m_footView;
    std::shared_ptr<ui::AlertView> m_alert;
};

}  // namespace settings
