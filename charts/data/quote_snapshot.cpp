#include "quote_snapshot.h"

#include <algorithm>

namespace charts {

EZavSinHqInfo::EZavSinHqInfo()
    : buyP(std::make_shared<LevelList>()),
      buyV(std::make_shared<LevelList>()),
      sellP(std::make_shared<LevelList>()),
      sellV(std::make_shared<LevelList>()) {}

EZavSinHqInfo::EZavSinHqInfo(Blank) : setcode(0), xsflag(0) {}

EZavSinHqInfo::~EZavSinHqInfo() { releaseAllString(); }

void EZavSinHqInfo::releaseAllString() {
    for (auto* list : {&buyP, &buyV, &sellP, &sellV})
        if (*list) (*list)->clear();
}

EZavSinHqInfo EZavSinHqInfo::initWithInfo(const EZavSinHqInfo& s) {
    EZavSinHqInfo info{Blank{}};
    info.setcode = s.setcode;
    info.gpcode = s.gpcode;
    info.gpname = s.gpname;
    info.closeP = s.closeP;
    info.openP = s.openP;
    info.maxP = s.maxP;
    info.minP = s.minP;
    info.nowP = s.nowP;
    info.volume = s.volume;
    info.nowVol = s.nowVol;
    info.amount = s.amount;
    info.inside = s.inside;
    info.outside = s.outside;
    auto copy = [](const std::shared_ptr<LevelList>& list) {
        return std::make_shared<LevelList>(list ? *list : LevelList{});
    };
    info.buyP = copy(s.buyP);
    info.buyV = copy(s.buyV);
    info.sellP = copy(s.sellP);
    info.sellV = copy(s.sellV);
    info.zaf = s.zaf;
    info.zsflag = s.zsflag;
    info.dataPre = s.dataPre;
    info.xsflag = s.xsflag;
    info.hyzaf = s.hyzaf;
    info.zqflag = s.zqflag;
    info.belonghy = s.belonghy;
    info.clearPrice = s.clearPrice;
    info.hsl = s.hsl;
    info.jjjz = s.jjjz;
    info.lead = s.lead;
    info.faverage = s.faverage;
    return info;
}

void EZavSinHqInfo::CopyScalars(const EZavSinHqInfo& s) {
    setcode = s.setcode;
    gpcode = s.gpcode;
    gpname = s.gpname;
    closeP = s.closeP;
    openP = s.openP;
    maxP = s.maxP;
    minP = s.minP;
    nowP = s.nowP;
    volume = s.volume;
    nowVol = s.nowVol;
    amount = s.amount;
    inside = s.inside;
    outside = s.outside;
    liangbi = s.liangbi;
    hqdate = s.hqdate;
    hqtime = s.hqtime;
    preVolInstock = s.preVolInstock;
    volInstock = s.volInstock;
    zad = s.zad;
    zaf = s.zaf;
    zef = s.zef;
    zsflag = s.zsflag;
    dataPre = s.dataPre;
    exchange = s.exchange;
    J_zgb = s.J_zgb;
    ActiveCapital = s.ActiveCapital;
    J_jly = s.J_jly;
    J_jzc = s.J_jzc;
    J_HalfYearFlag = s.J_HalfYearFlag;
    J_addr = s.J_addr;
    J_hy = s.J_hy;
    J_zsz = s.J_zsz;
    J_syl = s.J_syl;
    xsflag = s.xsflag;
    hyzaf = s.hyzaf;
    zqflag = s.zqflag;
    belonghy = s.belonghy;
    clearPrice = s.clearPrice;
    hsl = s.hsl;
    jjjz = s.jjjz;
    lead = s.lead;
    faverage = s.faverage;
}

EZavSinHqInfo EZavSinHqInfo::deepCopy() const {
    EZavSinHqInfo info;
    info.CopyScalars(*this);
    for (auto [from, to] : {std::pair{&buyP, &info.buyP}, std::pair{&sellP, &info.sellP},
                            std::pair{&buyV, &info.buyV}, std::pair{&sellV, &info.sellV}})
        if (*from) (*to)->assign((*from)->begin(), (*from)->end());
    return info;
}

void EZavSinHqInfo::dataCopy(const EZavSinHqInfo& s) {
    CopyScalars(s);
    // A shorter source list gives only the entries it has: never read past
    // its end.
    for (auto [mine, theirs] : {std::pair{&buyP, &s.buyP}, std::pair{&sellP, &s.sellP},
                                std::pair{&buyV, &s.buyV}, std::pair{&sellV, &s.sellV}}) {
        if (!*mine || !*theirs) continue;
        size_t n = std::min((*mine)->size(), (*theirs)->size());
        for (size_t i = 0; i < n; ++i) (**mine)[i] = (**theirs)[i];
    }
}

}  // namespace charts
