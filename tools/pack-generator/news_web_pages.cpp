// The news pages of the web application, copied from their sources in
// tools/pack-generator/news_pages into home/webApp/app/mainhtml: the news
// tab file and the column and article pages (zxinfo), a security's
// information, profile and finance pages (f10), the disclaimer (mianze), the
// stock page's
// announcements with their texts (ggzx), the message page (shared) and the
// news and announcements of the self-selected stocks with their article
// page (zxg). Each folder gets its own copy of the shared script and style
// sheet.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pack_writer.h"

namespace pack {
namespace {

struct NewsFolder {
    const char* folder;  // under webApp/app/mainhtml
    std::vector<const char*> files;
};

const std::vector<NewsFolder>& Folders() {
    static const std::vector<NewsFolder> folders = {
        {"zxinfo", {"zxinfo.xml", "list.html", "list.js", "article.html", "article.js"}},
        {"f10", {"f10.html", "f10.js", "brief.html", "finance.html", "f10_section.js"}},
        {"mianze", {"mianze.html"}},
        {"ggzx", {"notice.html", "notice.js", "notice_text.html", "notice_text.js"}},
        {"shared", {"shared.html", "shared.js"}},
        {"zxg",
         {"zxg_news.html", "zxg_news.js", "zxg_notice.html", "zxg_notice.js", "article.html",
          "article.js"}},
    };
    return folders;
}

const char* const kNewsShared[] = {"news.js", "news.css"};

std::string NewsSource(const std::string& name) {
    const std::string path = std::string(PACK_NEWS_PAGES_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pack-generator: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void WriteNewsWebPages(const Output& out) {
    for (const NewsFolder& folder : Folders()) {
        const std::string target = out.home + "/webApp/app/mainhtml/" + folder.folder + "/";
        for (const char* file : folder.files) WriteOut(target + file, NewsSource(file));
        for (const char* shared : kNewsShared) WriteOut(target + shared, NewsSource(shared));
    }
}

}  // namespace pack
