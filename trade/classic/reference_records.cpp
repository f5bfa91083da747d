#include "reference_records.h"

#include <algorithm>

namespace trade {

namespace {

std::string Text(const platform::KeyedUnarchiver& coder, std::string_view key) {
    return coder.decodeObjectForKey(key).String();
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void Scxxmx::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(nflag, "Scxxmxnflag");
    coder.encodeInt32(hyDate, "ScxxmxhyDate");
    coder.encodeInt64(jgDate, "ScxxmxjgDate");
    coder.encodeObject(hyjc, "Scxxmxhyjc");
    coder.encodeObject(hyname, "Scxxmxhyname");
    coder.encodeObject(scjc, "Scxxmxscjc");
}

Scxxmx Scxxmx::initWithCoder(const platform::KeyedUnarchiver& coder) {
    Scxxmx entry;
    entry.nflag = int16_t(coder.decodeInt32ForKey("Scxxmxnflag"));
    entry.hyDate = int16_t(coder.decodeInt32ForKey("ScxxmxhyDate"));
    entry.jgDate = uint32_t(coder.decodeInt64ForKey("ScxxmxjgDate"));
    entry.hyjc = Text(coder, "Scxxmxhyjc");
    entry.hyname = Text(coder, "Scxxmxhyname");
    entry.scjc = Text(coder, "Scxxmxscjc");
    return entry;
}

const Scxxmx* ScxxInfo::getScmxfromhyjc(std::string_view hyjc) const {
    for (const Scxxmx& entry : scmxs)
        if (entry.hyjc == hyjc) return &entry;
    return nullptr;
}

const Scxxmx* ScxxInfo::getScmxfromShortString(std::string_view hyjc) const {
    for (const Scxxmx& entry : scmxs)
        if (EqualIgnoringCase(entry.hyjc, hyjc)) return &entry;
    return nullptr;
}

bool ScxxInfo::getScmxfromscjc(std::string_view scjc, std::vector<Scxxmx>& out) const {
    if (scmxs.empty()) return false;
    for (const Scxxmx& entry : scmxs)
        if (entry.scjc == scjc) out.push_back(entry);
    return true;
}

void ScxxInfo::getAllScjc(std::vector<std::string>& out) const {
    for (const Scxxmx& entry : scmxs)
        if (std::find(out.begin(), out.end(), entry.scjc) == out.end()) out.push_back(entry.scjc);
}

void ScxxInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(scmxs), "ScxxInfoscmx");
    EncodeDate(coder, saveDate, "ScxxInfosaveDate");
}

ScxxInfo ScxxInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    ScxxInfo info;
    info.scmxs = DecodeRecordList<Scxxmx>(coder.decodeObjectForKey("ScxxInfoscmx"));
    info.saveDate = DecodeDate(coder, "ScxxInfosaveDate");
    return info;
}

void Qhxxmx::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(njysdm, "Qhxxmxjysdm");
    coder.encodeInt32(nMultiplier, "QhxxmxMultiplier");
    coder.encodeInt64(lDeliveryDate, "QhxxmxDate");
    coder.encodeDouble(fminChangeUnit, "QhxxmxUnit");
    coder.encodeInt32(nAccountType, "QhxxmxAccount");
    coder.encodeObject(jysName, "QhxxmxjysName");
    coder.encodeObject(hycode, "Qhxxmxhycode");
    coder.encodeObject(hyname, "Qhxxmxhyname");
}

Qhxxmx Qhxxmx::initWithCoder(const platform::KeyedUnarchiver& coder) {
    Qhxxmx entry;
    entry.njysdm = int16_t(coder.decodeInt32ForKey("Qhxxmxjysdm"));
    entry.nMultiplier = int16_t(coder.decodeInt32ForKey("QhxxmxMultiplier"));
    entry.lDeliveryDate = uint32_t(coder.decodeInt64ForKey("QhxxmxDate"));
    entry.fminChangeUnit = float(coder.decodeDoubleForKey("QhxxmxUnit"));
    entry.nAccountType = int16_t(coder.decodeInt32ForKey("QhxxmxAccount"));
    entry.jysName = Text(coder, "QhxxmxjysName");
    entry.hycode = Text(coder, "Qhxxmxhycode");
    entry.hyname = Text(coder, "Qhxxmxhyname");
    return entry;
}

const Qhxxmx* QhxxInfo::getQhmxfromhydm(std::string_view hycode) const {
    for (const Qhxxmx& entry : qhmxs)
        if (entry.hycode == hycode) return &entry;
    return nullptr;
}

void QhxxInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(qhmxs), "QhxxInfomxs");
    EncodeDate(coder, saveDate, "QhxxInfosavedate");
}

QhxxInfo QhxxInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    QhxxInfo info;
    info.qhmxs = DecodeRecordList<Qhxxmx>(coder.decodeObjectForKey("QhxxInfomxs"));
    info.saveDate = DecodeDate(coder, "QhxxInfosavedate");
    return info;
}

std::string Yhxxmx::GetBzStr() const { return nbz == 2 ? "港币" : nbz == 1 ? "美元" : "人民币"; }

std::string Yhxxmx::GetBzStr2() const { return nbz == 2 ? "港元" : nbz == 1 ? "美元" : "元"; }

std::string Yhxxmx::GetZzhStr() const {
    switch (nzzhbz) {
        case 1:
            return "(主)";
        case 0:
            return "(辅)";
        case 2:
            return "(其他)";
        default:
            return "";
    }
}

std::string Yhxxmx::GetYhDesc(bool noCurrency, bool noMark) const {
    std::string currency = noCurrency ? "" : GetBzStr();
    const std::string mark = noMark ? "" : GetZzhStr();
    if (!currency.empty() && yhmc.find(currency) != std::string::npos) currency.clear();
    if (currency.empty()) return mark + yhmc;
    return mark + yhmc + "(" + currency + ")";
}

void Yhxxmx::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(nbz, "Yhxxmxbz");
    coder.encodeInt32(nzcmmflag, "Yhxxmxzcmm");
    coder.encodeInt32(nzrmmflag, "Yhxxmxzrmm");
    coder.encodeInt32(nyemmflag, "Yhxxmxyhyemm");
    coder.encodeInt32(nzzhbz, "Yhxxmxnzzhbz");
    coder.encodeObject(yhdm, "Yhxxmxyhdm");
    coder.encodeObject(yhmc, "Yhxxmxyhmc");
    coder.encodeObject(yhzh, "Yhxxmxyhzh");
    coder.encodeObject(yh_zjzh, "Yhxxmxyhzjzh");
}

Yhxxmx Yhxxmx::initWithCoder(const platform::KeyedUnarchiver& coder) {
    Yhxxmx entry;
    entry.nbz = coder.decodeInt32ForKey("Yhxxmxbz");
    entry.nzcmmflag = coder.decodeInt32ForKey("Yhxxmxzcmm");
    entry.nzrmmflag = coder.decodeInt32ForKey("Yhxxmxzrmm");
    entry.nyemmflag = coder.decodeInt32ForKey("Yhxxmxyhyemm");
    entry.nzzhbz = coder.decodeInt32ForKey("Yhxxmxnzzhbz");
    entry.yhdm = Text(coder, "Yhxxmxyhdm");
    entry.yhmc = Text(coder, "Yhxxmxyhmc");
    entry.yhzh = Text(coder, "Yhxxmxyhzh");
    entry.yh_zjzh = Text(coder, "Yhxxmxyhzjzh");
    return entry;
}

const Yhxxmx* FindYhmxByName(const std::vector<Yhxxmx>& list, std::string_view yhmc) {
    for (const Yhxxmx& entry : list)
        if (entry.yhmc == yhmc) return &entry;
    return nullptr;
}

const Yhxxmx* FindYhmxByDesc(const std::vector<Yhxxmx>& list, std::string_view desc,
                             bool noCurrency, bool noMark) {
    for (const Yhxxmx& entry : list)
        if (entry.GetYhDesc(noCurrency, noMark) == desc) return &entry;
    return nullptr;
}

void YhxxInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(yhmxs), "YhxxInfoyhmxs");
    EncodeDate(coder, savedate, "YhxxInfosavedate");
}

YhxxInfo YhxxInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    YhxxInfo info;
    info.yhmxs = DecodeRecordList<Yhxxmx>(coder.decodeObjectForKey("YhxxInfoyhmxs"));
    info.savedate = DecodeDate(coder, "YhxxInfosavedate");
    return info;
}

int32_t MultiYhxxInfo::getMainAccountNum() {
    multiMainyhmxs.clear();
    for (size_t i = 0; i < multiyhmxs.size(); ++i)
        if (multiyhmxs[i].nzzhbz == 1 && multiyhmxs[i].nbz == 0) multiMainyhmxs.push_back(i);
    return int32_t(multiMainyhmxs.size());
}

int32_t MultiYhxxInfo::getRMBAccountNum() {
    multiRMByhmxs.clear();
    for (size_t i = 0; i < multiyhmxs.size(); ++i)
        if (multiyhmxs[i].nbz == 0) multiRMByhmxs.push_back(i);
    return int32_t(multiRMByhmxs.size());
}

void MultiYhxxInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(multiyhmxs), "MultiYhxxInfoyhmxs");
    EncodeDate(coder, savedate, "MultiYhxxInfosavedate");
}

MultiYhxxInfo MultiYhxxInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    MultiYhxxInfo info;
    info.multiyhmxs = DecodeRecordList<Yhxxmx>(coder.decodeObjectForKey("MultiYhxxInfoyhmxs"));
    info.savedate = DecodeDate(coder, "MultiYhxxInfosavedate");
    return info;
}

std::optional<std::string> GGKHxxmx::GetBzStr() const {
    switch (platform::Value(yhzt).IntValue()) {
        case 0:
            return "银证两端都需要激活";
        case 1:
            return "仅证券端激活";
        case 2:
            return "仅银行端激活";
        case 3:
            return "银证两端都已经激活";
        default:
            return std::nullopt;
    }
}

std::optional<std::string> GGKHxxmx::GetZJLBStr() const {
    static const std::map<std::string, std::string, std::less<>> kNames = {
        {"0", "身份证"},
        {"1", "护照"},
        {"2", "营业执照"},
        {"3", "军官证"},
        {"C", "解放军文职干部证"},
        {"D", "警官证"},
        {"E", "解放军士兵证"},
        {"F", "户口簿"},
        {"G", "港澳回乡通行证"},
        {"H", "台湾通行证及其他有效旅行证"},
        {"J", "本国护照"},
        {"K", "武警文职干部证"},
        {"L", "武警士兵证"},
        {"P", "全国组织机构代码"},
        {"Q", "海外客户编号"},
        {"R", "境外身份证"},
        {"X", "其他"}};
    const auto it = kNames.find(zjlb);
    if (it == kNames.end()) return std::nullopt;
    return it->second;
}

void JjZhInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(jjgsdm, "JjZhInfojjgsdm");
    coder.encodeObject(jjgsmc, "JjZhInfojjgsmc");
    coder.encodeObject(jjzh, "JjZhInfojjzh");
    coder.encodeObject(khmc, "JjZhInfokhmc");
    coder.encodeObject(zjhm, "JjZhInfozjhm");
}

JjZhInfo JjZhInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    return {Text(coder, "JjZhInfojjgsdm"), Text(coder, "JjZhInfojjgsmc"),
            Text(coder, "JjZhInfojjzh"), Text(coder, "JjZhInfokhmc"), Text(coder, "JjZhInfozjhm")};
}

void JjgsInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(njjbs, "JjgsInfonjjbs");
    coder.encodeObject(jjgsdm, "JjgsInfojjgsdm");
    coder.encodeObject(jjgsmc, "JjgsInfojjgsmc");
    coder.encodeObject(jjgsdesc, "JjgsInfojjgsdesc");
}

JjgsInfo JjgsInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    return {coder.decodeInt32ForKey("JjgsInfonjjbs"), Text(coder, "JjgsInfojjgsdm"),
            Text(coder, "JjgsInfojjgsmc"), Text(coder, "JjgsInfojjgsdesc")};
}

void JjdmInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt32(njjbs, "JjdmInfonjjbs");
    coder.encodeDouble(zdcyfe, "JjdmInfozdcyfe");
    coder.encodeDouble(zgshfe, "JjdmInfozgshfe");
    coder.encodeDouble(jjjz, "JjdmInfojjjz");
    coder.encodeDouble(grzdsgje, "JjdmInfogrzdsgje");
    coder.encodeDouble(frzdsgje, "JjdmInfofrzdsgje");
    coder.encodeInt32(njjjyzt, "JjdmInfonjjjyzt");
    coder.encodeObject(jjgsdm, "JjdmInfojjgsdm");
    coder.encodeObject(jjdm, "JjdmInfojjdm");
    coder.encodeObject(jjmc, "JjdmInfojjmc");
    coder.encodeObject(jjjyzt, "JjdmInfojjjyzt");
}

JjdmInfo JjdmInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    JjdmInfo fund;
    fund.njjbs = coder.decodeInt32ForKey("JjdmInfonjjbs");
    fund.zdcyfe = float(coder.decodeDoubleForKey("JjdmInfozdcyfe"));
    fund.zgshfe = coder.decodeDoubleForKey("JjdmInfozgshfe");
    fund.jjjz = float(coder.decodeDoubleForKey("JjdmInfojjjz"));
    fund.grzdsgje = float(coder.decodeDoubleForKey("JjdmInfogrzdsgje"));
    fund.frzdsgje = float(coder.decodeDoubleForKey("JjdmInfofrzdsgje"));
    fund.njjjyzt = coder.decodeInt32ForKey("JjdmInfonjjjyzt");
    fund.jjgsdm = Text(coder, "JjdmInfojjgsdm");
    fund.jjdm = Text(coder, "JjdmInfojjdm");
    fund.jjmc = Text(coder, "JjdmInfojjmc");
    fund.jjjyzt = Text(coder, "JjdmInfojjjyzt");
    return fund;
}

void JjInfo::releasejjinfos() {
    jjdmdict.clear();
    jjzhdict.clear();
    jjsgdminfo.clear();
    jjrgdminfo.clear();
    jjzhinfo.clear();
    jjdminfo.clear();
    jjgsinfo.clear();
    nksgjjnum = nkrgjjnum = njjnum = 0;
}

void JjInfo::BuildIndexes() {
    jjzhdict.clear();
    jjdmdict.clear();
    jjsgdminfo.clear();
    jjrgdminfo.clear();
    for (size_t i = 0; i < jjzhinfo.size(); ++i) jjzhdict[jjzhinfo[i].jjgsdm] = i;
    for (size_t i = 0; i < jjdminfo.size(); ++i) {
        jjdmdict[jjdminfo[i].jjdm] = i;
        if (jjdminfo[i].njjjyzt == 0) jjsgdminfo.push_back(i);
        if (jjdminfo[i].njjjyzt == 1) jjrgdminfo.push_back(i);
    }
    // The counts are 16-bit; lists longer than that are counted up to it.
    const auto count = [](size_t n) { return int16_t(std::min<size_t>(n, INT16_MAX)); };
    njjnum = count(jjdminfo.size());
    nkrgjjnum = count(jjrgdminfo.size());
    nksgjjnum = count(jjsgdminfo.size());
}

std::string JjInfo::GetJJDescribe(std::string_view jjdm) const {
    const JjdmInfo* fund = GetJjdmInfo(jjdm);
    return fund != nullptr ? fund->GetJjDescribe2() : std::string(jjdm);
}

const JjdmInfo* JjInfo::GetJjdmInfo(std::string_view jjdm) const {
    const auto it = jjdmdict.find(std::string(jjdm));
    if (it == jjdmdict.end() || it->second >= jjdminfo.size()) return nullptr;
    return &jjdminfo[it->second];
}

void JjInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeObject(EncodeRecordList(jjgsinfo), "JjInfojjgsinfo");
    coder.encodeObject(EncodeRecordList(jjzhinfo), "JjInfojjzhinfo");
    coder.encodeObject(EncodeRecordList(jjdminfo), "JjInfojjdminfo");
    EncodeDate(coder, savedate, "JjInfosavedate");
}

JjInfo JjInfo::initWithCoder(const platform::KeyedUnarchiver& coder) {
    JjInfo info;
    info.jjgsinfo = DecodeRecordList<JjgsInfo>(coder.decodeObjectForKey("JjInfojjgsinfo"));
    info.jjzhinfo = DecodeRecordList<JjZhInfo>(coder.decodeObjectForKey("JjInfojjzhinfo"));
    info.jjdminfo = DecodeRecordList<JjdmInfo>(coder.decodeObjectForKey("JjInfojjdminfo"));
    info.savedate = DecodeDate(coder, "JjInfosavedate");
    return info;
}

}  // namespace trade
