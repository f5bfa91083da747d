// The on-screen keyboard for security codes, code prefixes, prices and
// quantities. A number page holds digits, function keys and a scrolling
// menu of shortcut entries (index shortcuts, code prefixes, futures
// exchanges, position fractions); a letter page holds 26 letters and
// function keys. The keyboard never edits text: it reports each key to its
// delegate as a text to insert, a delete request or a key code, and the host
// keeps the text. Keys of the physical keyboard report the same way.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "custom_input_field.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace quotes {

class ZavKeyBoardView;

// Page types of the reports: 0 the number page (and menu entries), 1 the
// letter page.
class ZavKeyBoardViewDelegate {
public:
    virtual ~ZavKeyBoardViewDelegate() = default;
    virtual void ShowKeyValue(const std::string& text, uint8_t keyboardType) = 0;
    virtual void DeleteWithKeyType(uint8_t keyboardType) = 0;
    virtual void DidSelectKey(int16_t code, ZavKeyBoardView& keyboard) = 0;
};

// Key codes of DidSelectKey.
enum KeyBoardCode : int16_t {
    kKeyOK = 0,
    kKeyShanghaiIndex = 1,
    kKeyShenzhenIndex = 2,
    kKeyBack = 3,
    kKeyIF300 = 4,
    kKeyCFFEX = 5,
    kKeySHFE = 6,
    kKeyDCE = 7,
    kKeyCZCE = 8,
    kKeyNumberPageShown = 9,
    kKeyLetterPageShown = 10,
    kKeyClear = 11,
    kKeyHSI = 12,
    kKeyGEM = 13,
    kKeyMainContract = 14,
    kKeyFullPosition = 15,
    kKeyHalfPosition = 16,
    kKeyThirdPosition = 17,
    kKeyQuarterPosition = 18,
    kKeyFifthPosition = 19,
};

// A letter key: a plain view that passes its touches on to the keyboard,
// and shows an enlarged balloon rising above itself while pressed.
class CustomKeyBtn : public ui::View {
public:
    explicit CustomKeyBtn(const ui::Rect& frame);
    std::string className() const override { return "CustomKeyBtn"; }
    std::string accessibilityText() const override { return m_title->text(); }
    void setTitle(const std::string& title);
    void setShowType(bool show);
    bool m_bHightLight = false;
    ui::ImageView& backImage() const { return *m_back; }
    ui::Label& titleLable() const { return *m_title; }

private:
    ui::ImagePtr m_normal, m_pressed;
    std::shared_ptr<ui::ImageView> m_back;
    std::shared_ptr<ui::Label> m_title;
};

class ZavKeyBoardView : public ui::View, public PhysicalKeyHandler {
public:
    // The menu list from the group flags: a group is shown first when its
    // flag is 2, the others follow when not 0; ShowNum adds ".", ShowCC the
    // position fractions.
    ZavKeyBoardView(const ui::Rect& frame, int showAB, int showGG, int showQH, int showNum,
                    int showCC = 0);
    // The plain keyboard: grey, with the menu HSI, GEM, 000, 00.
    static std::shared_ptr<ZavKeyBoardView> Plain(const ui::Rect& frame);
    ~ZavKeyBoardView() override;

    std::string className() const override { return "ZavKeyBoardView"; }

    ZavKeyBoardViewDelegate* theDelegate = nullptr;  // not owned
    bool isPureNumKey = false;
    bool isShowSensitive = false;
    bool isCapitalization() const { return m_capitals; }
    void setIsCapitalization(bool capitals);
    ui::Rect viewFrame;
    double numberKeyWidth = 0, numberKeyHeight = 0, characterKeyWidth = 0, characterKeyHeight = 0;

    // Stored for hosts; no key changes them and the keyboard reads none.
    std::string keyValue;
    bool isHide = true;
    std::string getKeyValue() const { return keyValue; }
    void isHideKeyBoard(bool hide) { m_isHideFlag = !hide; }
    bool hideFlag() const { return m_isHideFlag; }

    // Builds both pages from viewFrame and the flags; called once.
    void initKeyBoard();
    void setViewFrame(const ui::Rect& frame) { viewFrame = frame; }

    const std::vector<std::string>& menulist() const { return m_menulist; }
    uint8_t state() const { return m_state; }
    int16_t nPreBtnTag() const { return m_preTag; }
    const std::vector<ui::Rect>& numberKeyFrames() const { return m_numberFrames; }
    const std::vector<ui::Rect>& characterKeyFrames() const { return m_characterFrames; }
    const std::vector<ui::Rect>& btnRectArray() const { return m_letterRects; }
    const std::vector<std::string>& btnNameList() const { return m_letterNames; }
    ui::Button* NumberKey(const std::string& name) const;
    ui::Button* CharacterKey(const std::string& name) const;
    ui::ScrollView& myKeytable() const { return *m_table; }
    ui::ImageView& myKeyImage() const { return *m_tableBack; }
    double MenuRowHeight() const;
    // Selects a menu entry as a tap on its row does.
    void SelectMenuRow(size_t row);

    static bool ptInRectWithPoint(ui::Point p, const ui::Rect& r);

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    // Digits, letters, back-space, space, "." (when the menu offers it),
    // Return (确定) and Escape (退) of the physical keyboard.
    bool HandlePhysicalKey(const ui::KeyEvent& key) override;

    static constexpr int kFirstLetterTag = 11;
    static constexpr int kCaseKeyTag = 20000;

private:
    void clickBtn(ui::Button& button);
    void ShowLetterPage();
    void ShowNumberPage();
    int LetterTagAt(ui::Point p) const;
    CustomKeyBtn* Letter(int tag) const;
    void BuildNumberPage(double W, double H);
    void BuildLetterPage(double W, double H);
    void BuildMenu();

    int m_showAB = 0, m_showGG = 0, m_showQH = 0, m_showCC = 0;
    bool m_capitals = true;
    bool m_isHideFlag = false;
    std::vector<std::string> m_menulist;
    std::vector<std::string> m_buttonNames, m_buttonNames1;
    std::vector<ui::Rect> m_numberFrames, m_characterFrames, m_letterRects;
    std::vector<std::string> m_letterNames;
    std::map<std::string, std::shared_ptr<ui::Button>> m_numberKeys, m_characterKeys;
    std::shared_ptr<ui::ScrollView> m_table;
    std::shared_ptr<ui::ImageView> m_tableBack;
    uint8_t m_state = 0;
    int16_t m_preTag = 0;
    bool m_touched = false;
    bool m_firstMove = false;
    ui::Point m_startPoint;
};

}  // namespace quotes
