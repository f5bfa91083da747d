// The chat resource bundle "zavKwCore.bundle": the chat settings
// (KwSetting.plist), the two emoji code tables (text code to three-digit
// number and back, the same pairs both ways) and a picture per emoji,
// "001.png" on, drawn here as simple icons: faces on a yellow disc for the
// moods, a coloured tile with a white mark for the things. The head
// pictures of the conversation rows sit beside them.
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "pack_writer.h"
#include "png_canvas.h"

namespace pack {
namespace {

// The emoji in number order; the moods first (drawn as faces).
const char* const kMoods[] = {
    "微笑", "大笑", "偷笑", "憨笑", "坏笑", "害羞", "得意", "调皮", "惊讶", "惊喜", "发呆", "疑问",
    "思考", "困",   "睡觉", "哈欠", "流泪", "大哭", "委屈", "难过", "生气", "发怒", "愤怒", "冷汗",
    "擦汗", "尴尬", "无语", "晕",   "衰",   "酷",   "鄙视", "白眼", "傲慢", "可怜", "可爱", "亲亲",
    "飞吻", "拥抱", "鼓掌", "握手", "胜利", "加油", "奋斗", "点赞", "抱拳", "拜托", "嘘",   "再见",
    "你好", "谢谢", "晚安", "早安", "开心", "伤心", "紧张", "害怕", "吃惊", "满意", "期待", "庆祝"};
const char* const kThings[] = {
    "太阳", "月亮", "星星", "下雨", "下雪", "彩虹", "闪电", "云朵", "花朵", "玫瑰", "爱心", "心碎",
    "礼物", "蛋糕", "咖啡", "茶",   "啤酒", "西瓜", "苹果", "米饭", "面条", "红包", "金币", "钱袋",
    "股票", "上涨", "下跌", "牛市", "熊市", "图表", "电话", "手机", "电脑", "邮件", "日历", "时钟",
    "铃铛", "灯泡", "书本", "铅笔", "火箭", "汽车", "飞机", "房子", "雨伞", "钥匙", "奖杯", "足球",
    "篮球", "音乐", "相机", "火",   "水",   "猫",   "狗",   "熊猫", "小鸟", "鱼"};

std::vector<std::string> EmojiCodes() {
    std::vector<std::string> codes;
    for (const char* name : kMoods) codes.push_back(std::string("[") + name + "]");
    for (const char* name : kThings) codes.push_back(std::string("[") + name + "]");
    codes.push_back("[OK]");
    codes.push_back("[NO]");
    std::set<std::string> unique(codes.begin(), codes.end());
    if (unique.size() != codes.size()) {
        std::fprintf(stderr, "pack-generator: the emoji codes repeat\n");
        std::exit(1);
    }
    return codes;
}

// The emoji's picture name for its place in the list: its number from 1,
// three digits, zeros first.
std::string Number(size_t index) {
    std::string text = std::to_string(index + 1);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

Colour Hue(size_t index) {
    const double h = std::fmod(index * 47.0, 360.0) / 60.0;
    const double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, b = x;
            break;
        case 3:
            g = x, b = 1;
            break;
        case 4:
            r = x, b = 1;
            break;
        default:
            r = 1, b = x;
            break;
    }
    auto c = [](double v) { return uint8_t(60 + v * 160); };
    return {c(r), c(g), c(b)};
}

// A face: eyes and a mouth whose curve and openness follow the index.
Canvas Face(size_t index, int px) {
    const double s = px / 24.0;
    Canvas c(px, px);
    c.FillCircle(12 * s, 12 * s, 11 * s, {250, 200, 60});
    const Colour ink{90, 60, 20};
    const double eyeR = (index % 3 == 0 ? 1.6 : 1.2) * s;
    c.FillCircle(8.5 * s, 9.5 * s, eyeR, ink);
    c.FillCircle(15.5 * s, 9.5 * s, eyeR, ink);
    const double bend = (int(index % 5) - 2) * 1.2;  // smile > 0, frown < 0
    std::vector<Point> mouth;
    for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        mouth.push_back({(7 + 10 * t) * s, (16 + bend * std::sin(t * M_PI)) * s});
    }
    c.Polyline(mouth, 1.4 * s, ink);
    if (index % 7 == 3) c.FillCircle(12 * s, 17 * s, 1.8 * s, ink);  // an open mouth
    return c;
}

// A thing: a tile of its own colour with a white mark.
Canvas Thing(size_t index, int px) {
    const double s = px / 24.0;
    Canvas c(px, px);
    c.FillRoundedRect(1 * s, 1 * s, 22 * s, 22 * s, 5 * s, Hue(index));
    const Colour white{255, 255, 255};
    switch (index % 4) {
        case 0:
            c.FillCircle(12 * s, 12 * s, 5.5 * s, white);
            break;
        case 1:
            c.FillPolygon({{12 * s, 5 * s}, {19 * s, 18 * s}, {5 * s, 18 * s}}, white);
            break;
        case 2:
            c.FillPolygon({{12 * s, 4 * s}, {20 * s, 12 * s}, {12 * s, 20 * s}, {4 * s, 12 * s}},
                          white);
            break;
        default:
            c.FillRect(6 * s, 10 * s, 12 * s, 4 * s, white);
            break;
    }
    return c;
}

// A head: a disc of a colour with a round head and shoulders in white.
Canvas Head(Colour colour, int px) {
    const double s = px / 44.0;
    Canvas c(px, px);
    c.FillCircle(22 * s, 22 * s, 21 * s, colour);
    const Colour white{255, 255, 255};
    c.FillCircle(22 * s, 17 * s, 8 * s, white);
    c.FillPolygon({{9 * s, 37 * s}, {14 * s, 28 * s}, {30 * s, 28 * s}, {35 * s, 37 * s}}, white);
    return c;
}

}  // namespace

void WriteChatPack(const Output& out) {
    const std::string folder = out.bundle + "/zavKwCore.bundle/Contents/Resources/";
    WritePlistOut(folder + "KwSetting.plist",
                  platform::Value(platform::Dictionary{{"needKwLogin", platform::Value(true)}}));
    const std::vector<std::string> codes = EmojiCodes();
    platform::Dictionary toNumber, toCode;
    for (size_t i = 0; i < codes.size(); ++i) {
        toNumber.Set(codes[i], platform::Value(Number(i)));
        toCode.Set(Number(i), platform::Value(codes[i]));
        const bool mood = i < std::size(kMoods);
        for (const int scale : {1, 2}) {
            const Canvas picture = mood ? Face(i, 24 * scale) : Thing(i, 24 * scale);
            WriteOut(folder + Number(i) + (scale == 1 ? ".png" : "@2x.png"), picture.Png());
        }
    }
    WritePlistOut(folder + "emojiCStrToNum.plist", platform::Value(std::move(toNumber)));
    WritePlistOut(folder + "emojiNumToCStr.plist", platform::Value(std::move(toCode)));

    const struct {
        const char* name;
        Colour colour;
    } heads[] = {{"malehead", {70, 130, 200}},
                 {"femalehead", {215, 110, 150}},
                 {"default_head_photo", {150, 150, 150}},
                 {"robot", {60, 170, 140}},
                 {"kf", {235, 150, 50}}};
    for (const auto& head : heads)
        for (const int scale : {1, 2})
            WriteOut(folder + head.name + (scale == 1 ? ".png" : "@2x.png"),
                     Head(head.colour, 44 * scale).Png());
}

}  // namespace pack
