// What the pack generator's parts share: the output folders, file writing
// and a small XML text builder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "value.h"

namespace pack {

struct Output {
    std::string home;    // <out>/home
    std::string bundle;  // <out>/bundle: the application's resources
    int buildDate = 0;   // YYYYMMDD: the dates of the pack are made from it
};

// The US market's summer time of a year, YYYYMMDD: its start (second Sunday
// of March) and end (first Sunday of November).
struct DaylightDates {
    int summer;
    int winter;
};
DaylightDates DaylightDatesOf(int year);

// Writes a file, making its folders; exits the program on failure.
void WriteOut(const std::string& path, std::string_view content);
void WritePlistOut(const std::string& path, const platform::Value& value);
// Whether a text holds a part.
inline bool Has(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

class Canvas;
// Writes a canvas as a PNG file, as WriteOut does.
void WritePng(const std::string& path, const Canvas& canvas);

// Builds XML text: elements with attributes, indented.
class XmlText {
public:
    XmlText() { m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }
    XmlText& Open(std::string_view name);
    XmlText& Attr(std::string_view name, std::string_view value);
    XmlText& Attr(std::string_view name, long long value);
    // Ends the start tag of the element last opened (children follow).
    XmlText& Body();
    // Closes the element last opened: "/>" without children, else its end tag.
    XmlText& Close();
    const std::string& Text();

private:
    struct Frame {
        std::string name;
        bool bBody = false;
    };
    void Indent();
    std::string m_text;
    std::vector<Frame> m_stack;
};

// The parts of the pack.
void WriteSkinPack(const Output& out);
void WriteSizePack(const Output& out);
void WriteMarketPack(const Output& out);
void WriteSystemPack(const Output& out);
void WriteUserPack(const Output& out);
void WriteTraditionalTable(const Output& out);
// The trade screens' skin pictures.
void WriteTradeImages(const Output& out);
void WriteLayoutPack(const Output& out);
void WriteColourFiles(const Output& out);
void WriteImagePack(const Output& out);
// The main frame's pictures: tab bar, guide pages, notice panel.
void WriteFrameImages(const Output& out);
// Pictures of the layout's pages: the layout grid's icons, the list's edit
// button and the K-line's zoom buttons.
void WriteLayoutImages(const Output& out);
// The account screens' pictures (account_images.cpp).
void WriteAccountImages(const Output& out);
// The one-key registration's picture (one_key_images.cpp).
void WriteOneKeyImages(const Output& out);
void WriteSystemHeadPhotos(const Output& out);
// The trade account managers' check mark, add and bind icons.
void WriteAccountManagerImages(const Output& out);
void WriteWebPack(const Output& out);
// The trade security pickers' pictures and the credit-buy lists.
void WriteTradeSearchPack(const Output& out);
// The trade pages of the web application and of the classic layer.
void WriteTradeWebPages(const Output& out);
// The news pages of the web application (news_web_pages.cpp).
void WriteNewsWebPages(const Output& out);
// The news web view's load-failed picture (news_images.cpp).
void WriteNewsImages(const Output& out);
// The article pages' menu icons, text-size button and application icon
// (article_menu_images.cpp).
void WriteArticleMenuImages(const Output& out);
// The cancel-order page's floating buttons, into the bundle.
void WriteCancelImages(const Output& out);
// The settings pages' pictures (the version page's application icon).
void WriteSettingsImages(const Output& out);
// The server tool's buttons, check boxes and scanner frame.
void WriteServerToolImages(const Output& out);
// The message lists' check marks and empty-list picture.
void WriteMessageImages(const Output& out);
// home/jycfg: the broker list of the trade layers.
void WriteTradePack(const Output& out);
// The chat resource bundle: settings, emoji tables and pictures.
void WriteChatPack(const Output& out);
// The chat input bar's, emoji keyboard's and recording overlay's pictures.
void WriteChatInputImages(const Output& out);
void WriteChatBubbleImages(const Output& out);
void WriteChatTitleImages(const Output& out);

}  // namespace pack
