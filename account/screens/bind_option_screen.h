// The choice after a social login that found no one-account user: bind the
// social account to an existing user (the login screen in bind mode) or
// register a new user and bind it (the registration screen in bind mode).
#pragma once

#include "account_kit.h"

namespace account {

class ZavBindOptionViewController : public AccountScreen {
public:
    static constexpr char kClassName[] = "ZavBindOptionViewController";

    explicit ZavBindOptionViewController(AccountEnv env) : AccountScreen(std::move(env)) {}

    bool isWeiBo = false;
    bool isQQ = false;
    bool isWx = false;

    void viewDidLoad() override;
    void back();

    int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 44; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 20; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
};

}  // namespace account
