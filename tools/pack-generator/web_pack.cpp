// The local web application under home/webApp/app: the small pages that the
// layout's "LocalURL" entries open (overview, the fixed blocks, news,
// notices, help, about), one shared style sheet, the script that gives them
// the black skin, and an index page that links them.
#include <string>

#include "pack_writer.h"

namespace pack {
namespace {

struct Page {
    const char* file;
    const char* title;
    const char* body;  // HTML of the page's main part
};

const Page kPages[] = {
    {"index.html", "样本证券",
     "<ul><li><a href=\"overview.html\">市场概览</a></li><li><a href=\"blocks.html\">组合</a></li>"
     "<li><a href=\"news.html\">资讯</a></li>"
     "<li><a href=\"notice.html\">公告</a></li><li><a href=\"help.html\">帮助</a></li>"
     "<li><a href=\"about.html\">关于</a></li></ul>"},
    {"overview.html", "市场概览",
     "<p>沪深市场的指数、领涨板块和涨跌排行见行情页。</p>"
     "<p id=\"updated\">数据随行情连接更新。</p>"},
    // The fixed blocks of config/fixblock.xml: a tap asks the client for the
    // block's securities in the combined quote list (the quote core's page
    // request of type 5: the block, the list's title and its column set).
    {"blocks.html", "组合",
     "<ul id=\"blocks\"><li><a href=\"#\" data-block=\"ZXBK\">精选组合</a></li>"
     "<li><a href=\"#\" data-block=\"HOTBK\">热门组合</a></li>"
     "<li><a href=\"#\" data-block=\"SAMPLEBK\">样本组合</a></li></ul>"
     "<script>\n"
     "Array.prototype.forEach.call(document.querySelectorAll('#blocks a'), function (a) {\n"
     "  a.addEventListener('click', function (e) {\n"
     "    e.preventDefault();\n"
     "    var args = [{gntype: 5, param1: a.getAttribute('data-block'), gnname: a.textContent,\n"
     "                 param3: 'OtherDyna'}];\n"
     "    location.href = 'js-frame:Get_Ret;;0;;0;;;;' +\n"
     "        encodeURIComponent(JSON.stringify(args)) + ';;';\n"
     "  });\n"
     "});\n"
     "</script>"},
    {"news.html", "资讯", "<p>暂无资讯。</p>"},
    {"notice.html", "公告", "<p>暂无公告。</p>"},
    {"help.html", "帮助",
     "<h2>行情</h2><p>在行情页点击证券进入个股页面；在自选页长按可删除自选股。</p>"
     "<h2>交易</h2><p>在交易页选择交易类别并登录您的资金账户。</p>"},
    {"about.html", "关于", "<p>样本证券客户端。</p>"},
};

// White by default; dark, scroll bars and controls too, when the client
// asks for the black skin ("color=black" in the address).
const char kStyle[] =
    "html { color: #222; background: #fff; }\n"
    "html.black { color: #ddd; background: #111; color-scheme: dark; }\n"
    "body { margin: 0; padding: 12px; font-family: sans-serif; font-size: 15px; }\n"
    "h1 { font-size: 18px; margin: 0 0 12px; }\n"
    "h2 { font-size: 16px; margin: 16px 0 6px; }\n"
    "ul { list-style: none; padding: 0; }\n"
    "li { padding: 10px 0; border-bottom: 1px solid #e0e0e0; }\n"
    "html.black li { border-bottom-color: #333; }\n"
    "a { color: #1e6ec8; text-decoration: none; }\n"
    "html.black a { color: #5aa0f0; }\n";

// Runs in the head, before the body is drawn: the skin's class on the root.
const char kSkinScript[] =
    "if (/[?&]color=black(&|#|$)/.test(location.search))\n"
    "  document.documentElement.className += ' black';\n";

std::string PageText(const Page& page) {
    std::string text =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    text += page.title;
    text +=
        "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n"
        "<script src=\"skin.js\"></script>\n</head>\n<body>\n<h1>";
    text += page.title;
    text += "</h1>\n";
    text += page.body;
    text += "\n</body>\n</html>\n";
    return text;
}

}  // namespace

void WriteWebPack(const Output& out) {
    const std::string app = out.home + "/webApp/app/";
    for (const Page& page : kPages) WriteOut(app + page.file, PageText(page));
    WriteOut(app + "style.css", kStyle);
    WriteOut(app + "skin.js", kSkinScript);
}

}  // namespace pack
