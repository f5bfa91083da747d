#include "zav_keyboard_view.h"

#include <cctype>
#include <cmath>

#include "popup_support.h"

namespace quotes {
namespace {

const std::vector<std::string> kGroupAB = {"上指", "深指", "600", "000", "300"};
const std::vector<std::string> kGroupGG = {"HSI", "GEM", "00", "01", "02", "08"};
const std::vector<std::string> kGroupQH = {"主力合约", "IF300", "中金", "上期", "郑商", "大商"};
const std::vector<std::string> kGroupCC = {"全仓", "半仓", "1/3仓", "1/4仓", "1/5仓"};
const char kLetterOrder[] = "QWERTYUIOPASDFGHJKLZXCVBNM";

const ui::Color kGrey183 = ui::Color::FromBytes(183, 183, 183);
const ui::Color kMenuCell = ui::Color::FromBytes(227, 228, 232);
// Stand-ins for key artwork the bundle does not ship: light keys, darker
// pressed keys, a blue confirm key.
const ui::Color kKeyFace = ui::Color::FromBytes(250, 250, 250);
const ui::Color kKeyPressed = ui::Color::FromBytes(200, 202, 208);
const ui::Color kKeyFunction = ui::Color::FromBytes(214, 216, 222);
const ui::Color kKeyConfirm = ui::Color::FromBytes(0, 122, 255);
const ui::Color kKeyConfirmPressed = ui::Color::FromBytes(0, 90, 200);

struct MenuCode {
    const char* entry;
    int16_t code;
};
const MenuCode kMenuCodes[] = {{"上指", kKeyShanghaiIndex},
                               {"深指", kKeyShenzhenIndex},
                               {"IF300", kKeyIF300},
                               {"HSI", kKeyHSI},
                               {"GEM", kKeyGEM},
                               {"中金", kKeyCFFEX},
                               {"上期", kKeySHFE},
                               {"大商", kKeyDCE},
                               {"郑商", kKeyCZCE},
                               {"主力合约", kKeyMainContract},
                               {"全仓", kKeyFullPosition},
                               {"半仓", kKeyHalfPosition},
                               {"1/3仓", kKeyThirdPosition},
                               {"1/4仓", kKeyQuarterPosition},
                               {"1/5仓", kKeyFifthPosition}};

void Append(std::vector<std::string>& to, const std::vector<std::string>& group) {
    to.insert(to.end(), group.begin(), group.end());
}

// Sets a key's artwork, or plain colours when the bundle lacks it; a key
// whose artwork carries its meaning gets the fallback title then.
void SetArtwork(ui::Button& key, const char* normal, const char* highlighted, ui::Color face,
                ui::Color pressed, const std::string& fallbackTitle = {}) {
    ui::ImagePtr n = ui::Image::Named(normal);
    ui::ImagePtr h = ui::Image::Named(highlighted);
    key.setBackgroundImage(n ? n : ImageWithColor(face), ui::kControlStateNormal);
    key.setBackgroundImage(h ? h : ImageWithColor(pressed), ui::kControlStateHighlighted);
    if (!n && !fallbackTitle.empty() && key.titleForState(ui::kControlStateNormal).empty()) {
        key.setTitle(fallbackTitle, ui::kControlStateNormal);
        key.setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
        key.setTitleFont(ui::Font::SystemFont(16));
    }
    if (!n) key.setCornerRadius(4);
}

}  // namespace

CustomKeyBtn::CustomKeyBtn(const ui::Rect& frame) : View(frame) {
    const double w = frame.width(), h = frame.height();
    m_normal = ui::Image::Named("char_normal.png");
    m_pressed = ui::Image::Named("char_pressed.png");
    m_back = ui::MakeView<ui::ImageView>(ui::Rect{0, 0, w, h});
    m_back->setImage(m_normal);
    if (!m_normal) {
        m_back->setBackgroundColor(kKeyFace);
        m_back->setCornerRadius(4);
    }
    m_title = ui::MakeView<ui::Label>(ui::Rect{0, 0, w, h});
    m_title->setTextAlignment(ui::TextAlignment::kCenter);
    m_title->setTextColor(ui::Color::Black());
    m_title->setFont(ui::Font::SystemFont(20));
    m_back->addSubview(m_title);
    addSubview(m_back);
}

void CustomKeyBtn::setTitle(const std::string& title) { m_title->setText(title); }

void CustomKeyBtn::setShowType(bool show) {
    const double w = bounds().width(), h = bounds().height();
    m_bHightLight = show;
    m_back->setImage(show && m_pressed ? m_pressed : m_normal);
    if (!m_pressed) m_back->setBackgroundColor(show ? kKeyPressed : kKeyFace);
    if (show) {
        m_back->setFrame({-w / 4, -h, 1.5 * w, 2 * h});
        m_title->setFrame({0, 0, 1.5 * w, 1.5 * h});
        m_title->setFont(ui::Font::SystemFont(25));
        // The balloon lies over the neighbouring keys.
        if (ui::View* keyboard = superview()) keyboard->bringSubviewToFront(this);
    } else {
        m_back->setFrame({0, 0, w, h});
        m_title->setFrame({0, 0, w, h});
        m_title->setFont(ui::Font::SystemFont(20));
    }
}

ZavKeyBoardView::ZavKeyBoardView(const ui::Rect& frame, int showAB, int showGG, int showQH,
                                 int showNum, int showCC)
    : View(frame), viewFrame(frame), m_showAB(showAB), m_showGG(showGG), m_showQH(showQH) {
    if (showAB == 2) {
        Append(m_menulist, kGroupAB);
        if (showGG != 0) Append(m_menulist, kGroupGG);
        if (showQH != 0) Append(m_menulist, kGroupQH);
    } else if (showGG == 2) {
        Append(m_menulist, kGroupGG);
        if (showAB != 0) Append(m_menulist, kGroupAB);
        if (showQH != 0) Append(m_menulist, kGroupQH);
    } else if (showQH == 2) {
        Append(m_menulist, kGroupQH);
        if (showAB != 0) Append(m_menulist, kGroupAB);
        if (showGG != 0) Append(m_menulist, kGroupGG);
    }
    if (showNum != 0) m_menulist.push_back(".");
    m_showCC = showCC;
    if (showCC != 0) Append(m_menulist, kGroupCC);
}

std::shared_ptr<ZavKeyBoardView> ZavKeyBoardView::Plain(const ui::Rect& frame) {
    auto keyboard = ui::MakeView<ZavKeyBoardView>(frame, 0, 0, 0, 0);
    keyboard->m_menulist = {"HSI", "GEM", "000", "00"};
    keyboard->setBackgroundColor(ui::Color::FromBytes(183, 183, 183));
    return keyboard;
}

ZavKeyBoardView::~ZavKeyBoardView() = default;

bool ZavKeyBoardView::ptInRectWithPoint(ui::Point p, const ui::Rect& r) {
    return r.MinX() <= p.x && p.x <= r.MaxX() && r.MinY() <= p.y && p.y <= r.MaxY();
}

void ZavKeyBoardView::initKeyBoard() {
    const double W = viewFrame.width(), H = viewFrame.height();
    BuildNumberPage(W, H);
    BuildLetterPage(W, H);
    // Shown across a screen of another width than it was built for (a
    // window resized while it shows), the pages keep their proportions.
    ui::StretchAcrossInProportion(*this);
}

void ZavKeyBoardView::BuildNumberPage(double W, double H) {
    double kh = numberKeyHeight > 0 ? numberKeyHeight : H * 0.25 - 4;
    double kw = numberKeyWidth > 0 ? numberKeyWidth : W / 5 - 5;
    if (isPureNumKey) kw = W / 3 - 5;
    numberKeyHeight = kh;
    numberKeyWidth = kw;
    auto cell = [&](int c, int r, double width) {
        return ui::Rect{5.0 * c + c * kw + 2, 4.0 * r + r * kh + 2, width, kh};
    };
    m_numberFrames.clear();
    for (int i = 0; i < 9; ++i)
        m_numberFrames.push_back(isPureNumKey ? cell(i % 3, i / 3, kw)
                                              : cell(1 + i % 3, i / 3, kw));
    m_numberFrames.push_back(isPureNumKey ? cell(1, 3, kw) : cell(2, 3, kw));  // 0
    m_numberFrames.push_back(isPureNumKey ? cell(2, 3, kw) : cell(4, 0, kw));  // 删
    m_numberFrames.push_back(cell(4, 1, kw));                                  // 退
    m_numberFrames.push_back(cell(4, 2, kw));                                  // 清空
    m_numberFrames.push_back(cell(3, 3, isPureNumKey ? kw : 2 * kw + 5));      // 确定
    m_numberFrames.push_back(cell(0, 3, isPureNumKey ? kw : 2 * kw + 5));      // 字母 / 00
    m_buttonNames = {"1", "2", "3",  "4",  "5",    "6",    "7",    "8",
                     "9", "0", "删", "退", "清空", "确定", "字母", "00"};

    auto make = [&](const std::string& name, size_t frame) {
        auto key = ui::MakeView<ui::Button>(m_numberFrames[frame]);
        m_numberKeys[name] = key;
        return key;
    };
    for (size_t i = 0; i < 10; ++i) {
        auto key = make(m_buttonNames[i], i);
        key->setTitle(m_buttonNames[i], ui::kControlStateNormal);
        key->setTitleFont(ui::Font::SystemFont(25));
        key->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
        SetArtwork(*key, "tabbtn_normal.png", "tabbtn_pressed.png", kKeyFace, kKeyPressed);
    }
    SetArtwork(*make("删", 10), "delp.png", "del.png", kKeyFunction, kKeyPressed, "⌫");
    SetArtwork(*make("退", 11), "cancelp.png", "cancel.png", kKeyFunction, kKeyPressed, "退出");
    auto clear = make("清空", 12);
    clear->setTitle("清空", ui::kControlStateNormal);
    clear->setTitleFont(ui::Font::SystemFont(18));
    clear->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
    SetArtwork(*clear, "tabbtn_pressed1.png", "tabbtn_normal1.png", kKeyFunction, kKeyPressed);
    auto ok = make("确定", 13);
    ok->setTitle("确定", ui::kControlStateNormal);
    ok->setTitleFont(ui::Font::BoldSystemFont(20));
    ok->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    SetArtwork(*ok, "OKBtn_normal.png", "OKBtn_pressed.png", kKeyConfirm, kKeyConfirmPressed);
    if (m_showCC == 0) {
        SetArtwork(*make("字母", 14), "charp1.png", "char1.png", kKeyFunction, kKeyPressed, "ABC");
    } else {
        auto zeros = make("00", 14);
        zeros->setTitle("00", ui::kControlStateNormal);
        zeros->setTitleFont(ui::Font::SystemFont(25));
        zeros->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
        SetArtwork(*zeros, "tabbtn_pressed1.png", "tabbtn_normal1.png", kKeyFunction, kKeyPressed);
    }
    for (const std::string& name : m_buttonNames) {
        auto it = m_numberKeys.find(name);
        if (it == m_numberKeys.end()) continue;
        it->second->addTarget([this](ui::Button& b) { clickBtn(b); },
                              ui::kControlEventTouchUpInside);
        addSubview(it->second);
        it->second->setAlpha(1);
    }
    BuildMenu();
}

void ZavKeyBoardView::BuildMenu() {
    const double kw = numberKeyWidth, kh = numberKeyHeight;
    m_tableBack = ui::MakeView<ui::ImageView>(ui::Rect{3, 3, kw, 3 * kh + 8});
    m_tableBack->setImage(ui::Image::Named("keyTablebg.png"));
    if (!m_tableBack->image()) {
        m_tableBack->setBackgroundColor(kKeyFunction);
        m_tableBack->setCornerRadius(4);
    }
    m_table = ui::MakeView<ui::ScrollView>(ui::Rect{4, 4, kw - 2, 3 * kh + 4});
    m_table->setBackgroundColor(ui::Color::Clear());
    m_table->setShowsVerticalScrollIndicator(false);
    m_table->setShowsHorizontalScrollIndicator(false);
    m_table->setPagingEnabled(false);
    m_table->setClipsToBounds(true);
    const double tableW = kw - 2, tableH = 3 * kh + 4;
    const double rowH = MenuRowHeight();
    for (size_t row = 0; row < m_menulist.size(); ++row) {
        auto cell = ui::MakeView<ui::Button>(ui::Rect{0, double(row) * rowH, tableW, rowH});
        auto rule = ui::MakeView<ui::View>(ui::Rect{5, tableH * 0.25, tableW - 10, 1});
        rule->setBackgroundColor(kGrey183);
        rule->setUserInteractionEnabled(false);
        auto label = ui::MakeView<ui::Label>(ui::Rect{1, 1, tableW - 2, tableH * 0.25 - 2});
        label->setTag(1);
        label->setBackgroundColor(kMenuCell);
        label->setTextColor(ui::Color::Black());
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setText(m_menulist[row]);
        label->setUserInteractionEnabled(false);
        cell->addSubview(rule);
        cell->addSubview(label);
        cell->addTarget([this, row](ui::Button&) { SelectMenuRow(row); },
                        ui::kControlEventTouchUpInside);
        m_table->addSubview(cell);
    }
    m_table->setContentSize({tableW, double(m_menulist.size()) * rowH});
    addSubview(m_tableBack);
    addSubview(m_table);
    if (isPureNumKey) {
        m_tableBack->setHidden(true);
        m_table->setHidden(true);
    }
}

double ZavKeyBoardView::MenuRowHeight() const {
    // Four rows show at a time; the floor is taken in single precision.
    const float h = float((3 * numberKeyHeight + 4) * 0.25);
    return double(std::floor(h));
}

void ZavKeyBoardView::SelectMenuRow(size_t row) {
    if (row >= m_menulist.size()) return;
    const std::string entry = m_menulist[row];
    if (!theDelegate) return;
    for (const MenuCode& code : kMenuCodes)
        if (entry == code.entry) {
            theDelegate->DidSelectKey(code.code, *this);
            return;
        }
    theDelegate->ShowKeyValue(entry, 0);
}

void ZavKeyBoardView::BuildLetterPage(double W, double H) {
    const double ch = characterKeyHeight > 0 ? characterKeyHeight : H * 0.25 - 8;
    const double cw = characterKeyWidth > 0 ? characterKeyWidth : W / 10 - 5;
    characterKeyHeight = ch;
    characterKeyWidth = cw;
    m_letterRects.clear();
    for (int i = 0; i <= 9; ++i) m_letterRects.push_back({5.0 * i + i * cw + 2, 10, cw, ch});
    for (int i = 0; i <= 8; ++i)
        m_letterRects.push_back({5.0 * i + i * cw + cw / 2 + 3, ch + 15, cw, ch});
    for (int i = 1; i <= 7; ++i)
        m_letterRects.push_back({5.0 * i + i * cw + cw / 2 + 3, 2 * ch + 20, cw, ch});

    m_characterFrames = {
        {3, 2 * ch + 20, 1.5 * cw, ch},
        {8.5 * cw + 43, 2 * ch + 20, 1.5 * cw, ch},
        {3, 3 * ch + 25, 3 * cw - 10, ch},
        isShowSensitive ? ui::Rect{3.5 * cw + 18, 3 * ch + 25, 4 * cw + 15, ch}
                        : ui::Rect{2.5 * cw + 13, 3 * ch + 25, 5 * cw + 20, ch},
        {7.5 * cw + 38, 3 * ch + 25, 3 * cw - 5, ch},
        isShowSensitive ? ui::Rect{2.5 * cw + 13, 3 * ch + 25, cw, ch - 1} : ui::Rect{},
    };
    m_buttonNames1 = {"退", "删", "数字", "空格", "确定", "大小写"};

    m_letterNames.clear();
    for (const char* p = kLetterOrder; *p; ++p) m_letterNames.emplace_back(1, *p);
    for (size_t i = 0; i < m_letterRects.size(); ++i) {
        auto letter = ui::MakeView<CustomKeyBtn>(m_letterRects[i]);
        letter->setTitle(m_letterNames[i]);
        letter->setTag(kFirstLetterTag + int(i));
        addSubview(letter);
        letter->setAlpha(0);
    }

    struct Art {
        const char *normal, *highlighted;
        const char* fallback;
    };
    const Art arts[] = {
        {"canncel_charP.png", "cancel_char.png", "退出"}, {"del_char.png", "del_charP.png", "⌫"},
        {"num_char.png", "num_charP.png", "123"},         {"space.png", "space_press.png", "空格"},
        {"OKBtn_normal.png", "OKBtn_pressed.png", ""},    {"cap_char.png", "cap_char.png", "⇧"}};
    for (size_t i = 0; i < m_buttonNames1.size(); ++i) {
        auto key = ui::MakeView<ui::Button>(m_characterFrames[i]);
        const std::string& name = m_buttonNames1[i];
        if (name == "确定") {
            key->setTitle("确定", ui::kControlStateNormal);
            key->setTitleFont(ui::Font::BoldSystemFont(20));
            key->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
            SetArtwork(*key, arts[i].normal, arts[i].highlighted, kKeyConfirm, kKeyConfirmPressed);
        } else {
            SetArtwork(*key, arts[i].normal, arts[i].highlighted, kKeyFunction, kKeyPressed,
                       arts[i].fallback);
        }
        if (name == "大小写") key->setTag(kCaseKeyTag);
        m_characterKeys[name] = key;
        key->addTarget([this](ui::Button& b) { clickBtn(b); }, ui::kControlEventTouchUpInside);
        addSubview(key);
        key->setAlpha(0);
    }
    m_state = 0;
}

ui::Button* ZavKeyBoardView::NumberKey(const std::string& name) const {
    auto it = m_numberKeys.find(name);
    return it == m_numberKeys.end() ? nullptr : it->second.get();
}

ui::Button* ZavKeyBoardView::CharacterKey(const std::string& name) const {
    auto it = m_characterKeys.find(name);
    return it == m_characterKeys.end() ? nullptr : it->second.get();
}

CustomKeyBtn* ZavKeyBoardView::Letter(int tag) const {
    for (const ui::ViewPtr& view : subviews())
        if (view->tag() == tag) return dynamic_cast<CustomKeyBtn*>(view.get());
    return nullptr;
}

void ZavKeyBoardView::clickBtn(ui::Button& button) {
    auto is = [&](const std::map<std::string, std::shared_ptr<ui::Button>>& keys,
                  const char* name) {
        auto it = keys.find(name);
        return it != keys.end() && it->second.get() == &button;
    };
    if (m_state == 0) {
        if (is(m_numberKeys, "确定")) {
            if (theDelegate) theDelegate->DidSelectKey(kKeyOK, *this);
        } else if (is(m_numberKeys, "退")) {
            if (theDelegate) theDelegate->DidSelectKey(kKeyBack, *this);
        } else if (is(m_numberKeys, "删")) {
            if (theDelegate) theDelegate->DeleteWithKeyType(0);
        } else if (is(m_numberKeys, "字母")) {
            ShowLetterPage();
            if (theDelegate) theDelegate->DidSelectKey(kKeyLetterPageShown, *this);
        } else if (is(m_numberKeys, "清空")) {
            if (theDelegate) theDelegate->DidSelectKey(kKeyClear, *this);
        } else {
            for (const std::string& name : m_buttonNames)
                if (is(m_numberKeys, name.c_str())) {
                    if (theDelegate) theDelegate->ShowKeyValue(name, 0);
                    break;
                }
        }
    } else if (m_state == 1) {
        if (is(m_characterKeys, "确定")) {
            if (theDelegate) theDelegate->DidSelectKey(kKeyOK, *this);
        } else if (is(m_characterKeys, "退")) {
            if (theDelegate) theDelegate->DidSelectKey(kKeyBack, *this);
        } else if (is(m_characterKeys, "删")) {
            if (theDelegate) theDelegate->DeleteWithKeyType(1);
        } else if (is(m_characterKeys, "数字")) {
            ShowNumberPage();
            if (theDelegate) theDelegate->DidSelectKey(kKeyNumberPageShown, *this);
        } else if (is(m_characterKeys, "空格")) {
            if (theDelegate) theDelegate->ShowKeyValue(" ", 1);
        } else if (is(m_characterKeys, "大小写")) {
            setIsCapitalization(!m_capitals);
        }
    }
}

void ZavKeyBoardView::ShowLetterPage() {
    m_state = 1;
    if (m_tableBack) m_tableBack->setAlpha(0);
    if (m_table) m_table->setAlpha(0);
    for (auto& [name, key] : m_characterKeys) key->setAlpha(1);
    for (auto& [name, key] : m_numberKeys) key->setAlpha(0);
    for (size_t i = 0; i < m_letterRects.size(); ++i)
        if (CustomKeyBtn* letter = Letter(kFirstLetterTag + int(i))) letter->setAlpha(1);
}

void ZavKeyBoardView::ShowNumberPage() {
    m_state = 0;
    if (m_tableBack) m_tableBack->setAlpha(1);
    if (m_table) m_table->setAlpha(1);
    for (auto& [name, key] : m_characterKeys) key->setAlpha(0);
    for (size_t i = 0; i < m_letterRects.size(); ++i)
        if (CustomKeyBtn* letter = Letter(kFirstLetterTag + int(i))) letter->setAlpha(0);
    for (auto& [name, key] : m_numberKeys) key->setAlpha(1);
}

void ZavKeyBoardView::setIsCapitalization(bool capitals) {
    m_capitals = capitals;
    if (m_letterNames.empty()) return;
    for (size_t i = 0; i < m_letterNames.size(); ++i) {
        const char c = kLetterOrder[i];
        m_letterNames[i] = std::string(1, capitals ? c : char(std::tolower(c)));
    }
    if (auto* caseKey = dynamic_cast<ui::Button*>(viewWithTag(kCaseKeyTag))) {
        ui::ImagePtr art = ui::Image::Named(capitals ? "cap_char.png" : "lit_char.png");
        if (art)
            caseKey->setBackgroundImage(art, ui::kControlStateNormal);
        else if (!caseKey->titleForState(ui::kControlStateNormal).empty())
            caseKey->setTitle(capitals ? "⇧" : "⇩", ui::kControlStateNormal);
    }
    for (size_t i = 0; i < m_letterNames.size(); ++i)
        if (CustomKeyBtn* letter = Letter(kFirstLetterTag + int(i)))
            letter->setTitle(m_letterNames[i]);
}

int ZavKeyBoardView::LetterTagAt(ui::Point p) const {
    // The letters' places are those of the width the page was built for.
    if (bounds().width() > 0) p.x *= viewFrame.width() / bounds().width();
    for (size_t i = 0; i < m_letterRects.size(); ++i)
        if (ptInRectWithPoint(p, m_letterRects[i])) return kFirstLetterTag + int(i);
    return kFirstLetterTag - 1;
}

void ZavKeyBoardView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    View::touchesBegan(touches, event);
    m_touched = true;
    if (m_state == 0 || touches.empty()) return;
    const ui::Point p = touches.front()->locationInView(this);
    m_startPoint = p;
    const int tag = LetterTagAt(p);
    if (tag < kFirstLetterTag) return;
    if (m_preTag > 10)
        if (CustomKeyBtn* previous = Letter(m_preTag)) previous->setShowType(false);
    if (CustomKeyBtn* letter = Letter(tag)) letter->setShowType(true);
    m_preTag = int16_t(tag);
}

void ZavKeyBoardView::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    View::touchesMoved(touches, event);
    if (m_state == 0 || touches.empty()) return;
    const ui::Point p = touches.front()->locationInView(this);
    const int tag = LetterTagAt(p);
    if ((std::fabs(float(p.x - m_startPoint.x)) > 5.0f ||
         std::fabs(float(p.y - m_startPoint.y)) > 5.0f) &&
        !m_touched)
        m_touched = true;
    if (m_preTag != tag && m_preTag >= 11 &&
        m_preTag <= int(m_letterRects.size()) + kFirstLetterTag - 1)
        m_firstMove = true;
    if (tag >= kFirstLetterTag && m_touched && m_firstMove) {
        m_firstMove = false;
        if (m_preTag > 10)
            if (CustomKeyBtn* previous = Letter(m_preTag)) previous->setShowType(false);
        if (CustomKeyBtn* letter = Letter(tag)) letter->setShowType(true);
        m_preTag = int16_t(tag);
    }
}

void ZavKeyBoardView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    View::touchesEnded(touches, event);
    m_touched = false;
    if (m_state == 0) return;
    CustomKeyBtn* shown = nullptr;
    for (size_t i = 0; i < m_letterRects.size() && !shown; ++i) {
        CustomKeyBtn* letter = Letter(kFirstLetterTag + int(i));
        if (letter && letter->m_bHightLight) shown = letter;
    }
    if (!shown) return;
    shown->setShowType(false);
    if (m_preTag > 10 && theDelegate)
        theDelegate->ShowKeyValue(m_letterNames[size_t(m_preTag - kFirstLetterTag)], 1);
}

bool ZavKeyBoardView::HandlePhysicalKey(const ui::KeyEvent& key) {
    if (key.control() || (key.modifiers & (ui::kModifierAlt | ui::kModifierMeta))) return false;
    auto press = [&](ui::Button* button) {
        if (button) clickBtn(*button);
    };
    switch (key.code) {
        case ui::KeyCode::kCharacter: {
            if (key.text.size() != 1) return true;
            const char c = key.text[0];
            if (c >= '0' && c <= '9') {
                if (theDelegate) theDelegate->ShowKeyValue(key.text, 0);
            } else if (std::isalpha(static_cast<unsigned char>(c))) {
                // Letters follow the keyboard's case, as the letter keys do;
                // a keyboard without a letter page types none.
                if (m_showCC == 0 && !m_letterNames.empty() && theDelegate) {
                    const char upper = char(std::toupper(static_cast<unsigned char>(c)));
                    for (size_t i = 0; kLetterOrder[i]; ++i)
                        if (kLetterOrder[i] == upper)
                            theDelegate->ShowKeyValue(m_letterNames[i], 1);
                }
            } else if (c == ' ') {
                if (m_state == 1 && theDelegate) theDelegate->ShowKeyValue(" ", 1);
            } else if (c == '.') {
                for (size_t row = 0; row < m_menulist.size(); ++row)
                    if (m_menulist[row] == ".") SelectMenuRow(row);
            }
            return true;
        }
        case ui::KeyCode::kBackspace:
            if (theDelegate) theDelegate->DeleteWithKeyType(m_state);
            return true;
        case ui::KeyCode::kReturn:
            press(m_state == 0 ? NumberKey("确定") : CharacterKey("确定"));
            return true;
        case ui::KeyCode::kEscape:
            press(m_state == 0 ? NumberKey("退") : CharacterKey("退"));
            return true;
        case ui::KeyCode::kDelete:
            return true;
        default:
            return false;
    }
}

}  // namespace quotes
