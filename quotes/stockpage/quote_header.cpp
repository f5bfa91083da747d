#include "quote_header.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "colour_info.h"
#include "device/main_screen.h"
#include "frame_theme.h"
#include "position_info.h"
#include "quote_field_format.h"
#include "quote_grid_cell.h"
#include "ui/gesture.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

using core::SizeKey;

int Whole(double v) { return int(v); }

bool IsIndustryCategory(const std::optional<std::string>& gglb) {
    return gglb && (*gglb == "ABGG" || *gglb == "BKZS");
}

ui::Font FontOf(float size, float bold) { return shell::zavFontOfSize(size, bold != 0); }

void Tint(ui::Label& slot, const std::optional<core::Colour>& colour) {
    if (colour) slot.setTextColor(shell::ToUiColor(*colour));
}

std::string Plus(const std::string& text) {
    return LeadingNumber(text).value_or(0) > 0.0001 ? "+" + text : text;
}

}  // namespace

EZavBaseInfoView::EZavBaseInfoView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_rect(frame),
      m_SDKDelegate(locator),
      m_ColourInfo(locator.GetColorInfo()),
      m_PosInfo(locator.GetPosInfo()) {
    if (!m_PosInfo) m_PosInfo = std::make_shared<core::PositionInfo>();
    if (!m_ColourInfo) m_ColourInfo = std::make_shared<core::ColourInfo>();
    labelarr.reserve(kSlotCount);
    setBackgroundColor(shell::TableColor(m_ColourInfo->GGHQ1_BackColor(), ui::Color::Clear()));
}

EZavBaseInfoView::~EZavBaseInfoView() {
    pzxxdict.clear();
    ResetLabel();
}

bool EZavBaseInfoView::IsGetLableInfo(int tag) { return tag >= 3 && tag <= 37 && tag % 2 == 1; }

const core::EZavGgPzxx* EZavBaseInfoView::Field(int pos) const {
    const auto it = pzxxdict.find(pos);
    return it == pzxxdict.end() ? nullptr : &it->second;
}

bool EZavBaseInfoView::IsIndustryLayout() const {
    return IsIndustryCategory(m_category) && Field(-5) != nullptr;
}

int EZavBaseInfoView::GetPosFromIndex(int tag) const {
    if (tag >= 0 && tag <= 2) return tag;
    if (tag < 3 || tag > 38) return -1;
    if ((tag == 7 || tag == 8) && IsIndustryCategory(m_category) && Field(-5)) return -5;
    if ((tag == 9 || tag == 10) && IsIndustryCategory(m_category) && Field(-6)) return -6;
    return (tag + 3) / 2;
}

void EZavBaseInfoView::LoadPzxx() {
    pzxxdict.clear();
    if (!m_category) return;
    const std::vector<core::EZavGgPzxx>* fields = m_SDKDelegate.GetGgPzxxDict(*m_category);
    if (fields == nullptr) return;
    // A later field of the same position replaces an earlier one.
    for (const core::EZavGgPzxx& f : *fields) pzxxdict[f.pos] = f;
}

void EZavBaseInfoView::ResetLabel() {
    for (const auto& slot : labelarr) slot->setText("");
}

void EZavBaseInfoView::ClearViews() {
    for (const auto& slot : labelarr) slot->removeFromSuperview();
    labelarr.clear();
    for (auto* image : {&m_industry, &m_badgeG, &m_badgeR}) {
        if (*image) (*image)->removeFromSuperview();
        image->reset();
    }
}

std::shared_ptr<ui::ImageView> EZavBaseInfoView::MakeImage(const char* white, const char* black,
                                                           ui::Rect frame) {
    auto image = std::make_shared<ui::ImageView>(
        shell::ZavimageNamed(m_SDKDelegate.GetColorStyle() == 1 ? black : white));
    image->setFrame(frame);
    image->setAlpha(0);
    addSubview(image);
    return image;
}

void EZavBaseInfoView::initlabelEx() {
    ClearViews();
    ++m_builds;
    const core::PositionInfo& p = *m_PosInfo;
    const bool industry = IsIndustryLayout();

    const int W = Whole(m_rect.size.width);
    const int e1 = Whole(p.GGHQ1_Edge());
    const int half = Whole((W - 2 * double(p.GGHQ1_Edge())) * 0.5);
    const int quarter = half / 2;
    const int xR = Whole(e1 + half + double(p.GGHQ2_Edge()));
    const int xR2 = xR + quarter;
    const int t = Whole(p.GGHQ1_SpaceTop());
    const int yR2 = Whole(t + double(p.GGHQ2_FontNameHeight()) + p.GGHQ2_Space1());
    const int yR3 = Whole(yR2 + double(p.GGHQ2_FontNumHeight()) + p.GGHQ2_Space2());
    const int yR4 = Whole(t + 2.0 * p.GGHQ2_FontNameHeight() + 2.0 * p.GGHQ2_Space1() +
                          p.GGHQ2_FontNumHeight() + p.GGHQ2_Space2());
    const int e3 = Whole(p.GGHQ3_Edge());
    const int colW = Whole((W - 2.0 * p.GGHQ3_Edge() - 2.0 * p.GGHQ3_Space2()) / 3);
    const double gx[3] = {double(e3), (e3 + colW) + double(p.GGHQ3_Space2()),
                          e3 + colW + double(p.GGHQ3_Space2()) + colW + p.GGHQ3_Space2()};
    int gy[4];
    gy[0] = Whole(yR4 + double(p.GGHQ2_FontNumHeight()) + p.GGHQ3_SpaceTop());
    for (int r = 1; r < 4; ++r)
        gy[r] = Whole(gy[r - 1] + double(p.GGHQ3_FontNameHeight()) + p.GGHQ3_Space1());
    const int img = Whole(p.GGHQ22_ImgWidth());

    auto tapToIndustry = [this](ui::View& view) {
        view.setUserInteractionEnabled(true);
        view.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [this](ui::GestureRecognizer&) { OnclickHy(); }));
    };
    if (industry) {
        m_industry =
            MakeImage("syp.png", "syp_b.png",
                      {double(e1 + half + (half - img) / 2), double(t), double(img), double(img)});
        tapToIndustry(*m_industry);
        m_badgeG = MakeImage("gqr_g.png", "gqr_g_b.png", {0, 11, 18, 18});
        m_badgeR = MakeImage("gqr_r.png", "gqr_r_b.png", {0, 11, 18, 18});
    }

    const double nameH = p.GGHQ2_FontNameHeight(), numH = p.GGHQ2_FontNumHeight();
    for (int tag = 0; tag < kSlotCount; ++tag) {
        auto slot = std::make_shared<ui::Label>(ui::Rect{});
        slot->setTag(tag);
        slot->setBackgroundColor(ui::Color::Clear());
        ui::Rect frame{};
        ui::TextAlignment align = ui::TextAlignment::kLeft;
        ui::Font font = FontOf(p.GGHQ2_FontName(), p.GGHQ2_FontNameBold());
        const ui::Font num = FontOf(p.GGHQ2_FontNum(), p.GGHQ2_FontNumBold());
        switch (tag) {
            case 0:
                frame = {double(e1), double(t), double(half), p.GGHQ1_FontPriceHeight()};
                align = ui::TextAlignment::kCenter;
                font = FontOf(p.GGHQ1_FontPrice(), p.GGHQ1_FontPriceBold());
                break;
            case 1:
                slot->setAlpha(0);
                align = ui::TextAlignment::kCenter;
                font = FontOf(p.GGHQ1_FontUpDown(), p.GGHQ1_FontUpDownBold());
                break;
            case 2:
                frame = {double(e1), t + double(p.GGHQ1_FontPriceHeight()) + p.GGHQ1_Space(),
                         double(half), p.GGHQ1_FontUpDownHeight()};
                align = ui::TextAlignment::kCenter;
                font = FontOf(p.GGHQ1_FontUpDown(), p.GGHQ1_FontUpDownBold());
                break;
            case 3:
                frame = {double(xR), double(t), quarter - double(p.GGHQ2_Edge()), nameH};
                break;
            case 4:
                frame = {double(xR), double(yR2), quarter - double(p.GGHQ2_Edge()), numH};
                font = num;
                break;
            case 5:
                frame = {double(xR2), double(t), double(quarter), nameH};
                break;
            case 6:
                frame = {double(xR2), double(yR2), double(quarter), numH};
                font = num;
                break;
            case 7:
                frame = {double(xR), double(yR3), quarter - double(p.GGHQ2_Edge()), nameH};
                break;
            case 8:
                frame = {double(xR), double(yR4), quarter - double(p.GGHQ2_Edge()), numH};
                font = num;
                break;
            case 9:
                frame = {double(xR2), double(yR3), double(quarter), nameH};
                break;
            case 10:
                frame = {double(xR2), double(yR4), double(quarter), numH};
                font = num;
                break;
            default: {
                const int pos = (tag + 3) / 2, r = (pos - 7) / 3, c = (pos - 7) % 3;
                frame = {gx[c], double(gy[r]), double(colW), p.GGHQ3_FontNameHeight()};
                align = tag % 2 == 1 ? ui::TextAlignment::kLeft : ui::TextAlignment::kRight;
                font = FontOf(p.GGHQ3_FontName(), p.GGHQ3_FontNameBold());
            }
        }
        if (industry && tag >= 3 && tag <= 10) {
            frame = {};
            if (tag == 8 || tag == 10) {
                const ui::Rect box = m_industry->frame();
                const double x = Whole(box.origin.x + (box.size.width - p.GGHQ22_ImgWidth()) * 0.5);
                const double mid = box.origin.y + box.size.height * 0.5;
                if (tag == 8) {
                    frame = {x, mid - p.GGHQ22_FontNameHeight() - p.GGHQ22_FontUpDownHeight() * 0.5,
                             p.GGHQ22_ImgWidth(), p.GGHQ22_FontNameHeight()};
                    font = FontOf(p.GGHQ22_FontName(), p.GGHQ22_FontNameBold());
                } else {
                    frame = {x, mid + p.GGHQ22_SpaceIndustry() * 0.5, p.GGHQ22_ImgWidth(),
                             p.GGHQ22_FontUpDownHeight()};
                    font = FontOf(p.GGHQ22_FontUpDown(), p.GGHQ22_FontUpDownBold());
                }
                align = ui::TextAlignment::kCenter;
                tapToIndustry(*slot);
            }
        }
        slot->setFrame(frame);
        slot->setTextAlignment(align);
        slot->setFont(font);
        slot->setText("");
        addSubview(slot);
        labelarr.push_back(std::move(slot));
    }
}

void EZavBaseInfoView::layoutSubviews() {
    ui::View::layoutSubviews();
    const double width = bounds().size.width;
    if (width == m_rect.size.width) return;
    m_rect.size.width = width;
    if (!m_category) return;
    initlabelEx();
    const charts::EZavSinHqInfo shown = m_info.deepCopy();
    showBase(shown, *m_category);
}

void EZavBaseInfoView::showBase(const charts::EZavSinHqInfo& info, const std::string& gglb) {
    m_info = info.deepCopy();
    if (!m_category || *m_category != gglb) {
        m_category = gglb;
        LoadPzxx();
        initlabelEx();
    }
    const bool g = (info.zqflag & 4) != 0 || info.setcode == 71;
    const bool r = (info.zqflag & 2) != 0;
    const double x = m_PosInfo->GGHQ1_Edge();
    if (m_badgeG) m_badgeG->setAlpha(g ? 1 : 0);
    if (m_badgeR) m_badgeR->setAlpha(r ? 1 : 0);
    if (m_badgeG && m_badgeR) {
        if (g && r) {
            m_badgeR->setFrame({x, 11, 18, 18});
            m_badgeG->setFrame({x, 34, 18, 18});
        } else if (g) {
            m_badgeG->setFrame({x, 11, 18, 18});
        } else if (r) {
            m_badgeR->setFrame({x, 11, 18, 18});
        }
    }
    m_badged = g || r;
    showlabel(m_info);
}

void EZavBaseInfoView::FitFont(ui::Label& slot, double size, double bold, double limit) {
    int s = Whole(size);
    while (s >= 9) {
        if (shell::sizeWithMyFont(slot.text(), shell::zavFontOfSize(s, bold != 0)).width <= limit)
            break;
        --s;
    }
    slot.setFont(shell::zavFontOfSize(s, bold != 0));
}

void EZavBaseInfoView::FinishIndustryBox(int tag, ui::Label& slot,
                                         const charts::EZavSinHqInfo& info) {
    if (*m_category == "BKZS") {
        m_industry->setAlpha(1);
        const auto& list = tag == 8 ? info.buyV : info.sellV;
        const std::string first = list && !list->empty() ? list->front() : "";
        slot.setText(shell::DisplayText(tag == 8 ? "涨: " : "跌: ") + first);
        return;
    }
    if (tag == 8) {
        m_industry->setAlpha(slot.text().empty() ? 0 : 1);
        return;
    }
    if (!labelarr[8]->text().empty()) {
        m_industry->setAlpha(1);
        if (LeadingNumber(slot.text()).value_or(0) > 0) slot.setText("+" + slot.text());
    } else {
        slot.setText("");
        m_industry->setAlpha(0);
    }
}

void EZavBaseInfoView::showlabel(const charts::EZavSinHqInfo& info) {
    ResetLabel();
    const core::ColourInfo& colours = *m_ColourInfo;
    const core::PositionInfo& p = *m_PosInfo;
    setBackgroundColor(shell::TableColor(colours.GGHQ1_BackColor(), backgroundColor()));
    const bool industry = IsIndustryLayout();
    const auto& industries = m_SDKDelegate.GetGgHyDict();
    for (const auto& slotPtr : labelarr) {
        ui::Label& slot = *slotPtr;
        const int tag = slot.tag();
        const core::EZavGgPzxx* field = Field(GetPosFromIndex(tag));
        if (field != nullptr && !field->name.empty()) {
            const bool upper = tag >= 3 && tag <= 10;
            if (IsGetLableInfo(tag)) {
                slot.setText(field->name);
                Tint(slot, upper ? colours.GGHQ2_NameColor() : colours.GGHQ3_NameColor());
            } else {
                slot.setText(QuoteFieldText(field->index, info, &industries));
                Tint(slot, QuoteFieldColour(field->index, info, colours,
                                            upper ? FieldPlace::kRightBlock : FieldPlace::kOther));
            }
        }
        if (tag == 0) {
            double width =
                Whole(std::min(double(Whole(slot.frame().size.width)), double(p.GG_G1_W1())));
            const platform::MainScreen screen = platform::GetMainScreen();
            if (m_badged && screen.IsPhoneClass() && screen.LongSide() < 660)
                width = Whole(width - (2 * double(p.GGHQ1_Edge()) + 18));
            FitFont(slot, p.GGHQ1_FontPrice(), p.GGHQ1_FontPriceBold(), width - 2);
        } else if (tag == 1) {
            slot.setText(Plus(slot.text()));
        } else if (tag == 2) {
            ui::Label& change = *labelarr[1];
            slot.setText(change.text() + "  " + Plus(slot.text()));
            change.setText("");
            FitFont(slot, p.GGHQ1_FontUpDown(), p.GGHQ1_FontUpDownBold(),
                    Whole(slot.frame().size.width) - 2);
        } else {
            if (industry && (tag == 8 || tag == 10)) FinishIndustryBox(tag, slot, info);
            const double limit = Whole(slot.frame().size.width) - 2;
            if (tag <= 10 && tag % 2 == 1)
                FitFont(slot, p.GGHQ2_FontName(), p.GGHQ2_FontNameBold(), limit);
            else if (tag <= 10)
                FitFont(slot, p.GGHQ2_FontNum(), p.GGHQ2_FontNumBold(), limit);
            else
                FitFont(slot, p.GGHQ3_FontName(), p.GGHQ3_FontNameBold(), limit);
        }
    }
}

void EZavBaseInfoView::OnclickHy() {
    if (!m_category || *m_category != "ABGG") return;
    if (vcdelegate) vcdelegate({{"MSGTYPE", "DESTROY_SDJY"}});
    const auto& industries = m_SDKDelegate.GetGgHyDict();
    char key[32];
    std::snprintf(key, sizeof key, "T%04li", long(m_info.belonghy));
    const auto code = industries.find(std::string(key) + "_code");
    const auto name = industries.find(key);
    if (code == industries.end() || name == industries.end() || !vcdelegate) return;
    platform::Dictionary security;
    security.Set("ZQNAME", name->second);
    security.Set("ZQCODE", code->second);
    security.Set("ZQSETCODE", platform::Value(1));
    security.Set("TARGET", platform::Value(0));
    platform::Dictionary message;
    message.Set("MSGTYPE", "GGVIEW");
    message.Set("PARAM0", platform::Value(platform::Array{platform::Value(std::move(security))}));
    message.Set("PARAM1", platform::Value(0));
    vcdelegate(message);
}

}  // namespace quotes
