#include "pack_writer.h"

#include <cstdio>
#include <cstdlib>

#include "files/atomic_file.h"
#include "markup_text.h"
#include "plist/property_list.h"
#include "png_canvas.h"

namespace pack {
namespace {

void MakeParent(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && !platform::MakeFolders(path.substr(0, slash), 0755)) {
        std::fprintf(stderr, "pack-generator: cannot make the folder of %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace

void WriteOut(const std::string& path, std::string_view content) {
    MakeParent(path);
    if (!platform::WriteFileAtomically(path, content)) {
        std::fprintf(stderr, "pack-generator: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void WritePng(const std::string& path, const Canvas& canvas) { WriteOut(path, canvas.Png()); }

void WritePlistOut(const std::string& path, const platform::Value& value) {
    MakeParent(path);
    if (!platform::WritePropertyListFile(path, value)) {
        std::fprintf(stderr, "pack-generator: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void XmlText::Indent() { m_text.append(m_stack.size() * 2, ' '); }

XmlText& XmlText::Open(std::string_view name) {
    if (!m_stack.empty() && !m_stack.back().bBody) Body();
    Indent();
    m_text += "<";
    m_text += name;
    m_stack.push_back({std::string(name)});
    return *this;
}

XmlText& XmlText::Attr(std::string_view name, std::string_view value) {
    m_text += " ";
    m_text += name;
    m_text += "=\"";
    m_text += MarkupEscaped(value);
    m_text += "\"";
    return *this;
}

XmlText& XmlText::Attr(std::string_view name, long long value) {
    return Attr(name, std::to_string(value));
}

XmlText& XmlText::Body() {
    m_text += ">\n";
    m_stack.back().bBody = true;
    return *this;
}

XmlText& XmlText::Close() {
    Frame f = m_stack.back();
    m_stack.pop_back();
    if (!f.bBody) {
        m_text += "/>\n";
    } else {
        Indent();
        m_text += "</" + f.name + ">\n";
    }
    return *this;
}

const std::string& XmlText::Text() {
    while (!m_stack.empty()) Close();
    return m_text;
}

}  // namespace pack
