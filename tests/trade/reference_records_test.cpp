// The code-to-name table, futures contracts, bank accounts, the Hong Kong
// customer record and the fund tables: lookups, descriptions, sub-lists and
// what survives the archive coding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reference_records.h"

namespace {

using namespace trade;

template <class Record>
Record RoundTrip(const Record& record) {
    platform::KeyedArchiver coder;
    record.encodeWithCoder(coder);
    const platform::Dictionary dict = coder.TakeDictionary();
    return Record::initWithCoder(platform::KeyedUnarchiver(dict));
}

Scxxmx Name(const char* code, const char* market) {
    Scxxmx entry;
    entry.hyjc = code;
    entry.hyname = std::string("name of ") + code;
    entry.scjc = market;
    return entry;
}

TEST(ReferenceRecords, CodeToNameLookups) {
    ScxxInfo names;
    std::vector<Scxxmx> found;
    EXPECT_FALSE(names.getScmxfromscjc("A", found));
    names.scmxs = {Name("ab1", "A"), Name("CD2", "B"), Name("ef3", "A")};
    EXPECT_EQ(nullptr, names.getScmxfromhyjc("AB1"));
    ASSERT_NE(nullptr, names.getScmxfromShortString("AB1"));
    EXPECT_EQ("ab1", names.getScmxfromShortString("AB1")->hyjc);
    EXPECT_EQ(nullptr, names.getScmxfromShortString("AB"));
    EXPECT_TRUE(names.getScmxfromscjc("A", found));
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("ef3", found[1].hyjc);

    std::vector<std::string> markets = {"B"};
    names.getAllScjc(markets);
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), markets);

    names.bqueryscflag = true;
    names.releasescmxs();
    EXPECT_TRUE(names.bqueryscflag);
    EXPECT_EQ(nullptr, names.getScmxfromhyjc("ab1"));
}

TEST(ReferenceRecords, CodingKeepsNumbersApart) {
    Scxxmx name = Name("x", "y");
    name.nflag = -3;
    name.hyDate = 1231;
    name.jgDate = 4000000000u;
    const Scxxmx backName = RoundTrip(name);
    EXPECT_EQ(-3, backName.nflag);
    EXPECT_EQ(1231, backName.hyDate);
    EXPECT_EQ(4000000000u, backName.jgDate);

    Qhxxmx contract;
    contract.njysdm = 2;
    contract.nMultiplier = 300;
    contract.lDeliveryDate = 20261218;
    contract.fminChangeUnit = 0.2f;
    contract.hycode = "IF2612";
    const Qhxxmx backContract = RoundTrip(contract);
    EXPECT_EQ(300, backContract.nMultiplier);
    EXPECT_EQ(20261218u, backContract.lDeliveryDate);
    EXPECT_FLOAT_EQ(0.2f, backContract.fminChangeUnit);
    QhxxInfo contracts;
    contracts.qhmxs = {contract};
    EXPECT_EQ("IF2612", contracts.getQhmxfromhydm("IF2612")->hycode);
    EXPECT_EQ(nullptr, contracts.getQhmxfromhydm("IF"));

    // The queried flag is never archived.
    YhxxInfo banks;
    banks.bqueryyhflag = true;
    banks.yhmxs.resize(2);
    banks.yhmxs[1].yhzh = "6222";
    const YhxxInfo backBanks = RoundTrip(banks);
    EXPECT_FALSE(backBanks.bqueryyhflag);
    ASSERT_EQ(2u, backBanks.yhmxs.size());
    EXPECT_EQ("6222", backBanks.yhmxs[1].yhzh);
}

Yhxxmx Bank(const char* name, int32_t currency, int32_t mark) {
    Yhxxmx bank;
    bank.yhmc = name;
    bank.nbz = currency;
    bank.nzzhbz = mark;
    return bank;
}

TEST(ReferenceRecords, BankDescriptions) {
    struct Case {
        Yhxxmx bank;
        bool noCurrency, noMark;
        const char* text;
    };
    const Case cases[] = {
        {Bank("工行美元", 1, 1), false, false, "(主)工行美元"},
        {Bank("工行", 0, 1), false, false, "(主)工行(人民币)"},
        {Bank("工行", 2, 0), false, false, "(辅)工行(港币)"},
        {Bank("工行", 0, 2), true, false, "(其他)工行"},
        {Bank("工行", 1, 7), false, false, "工行(美元)"},
        {Bank("工行", 0, 1), true, true, "工行"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.bank.GetYhDesc(c.noCurrency, c.noMark));
    EXPECT_EQ("港元", Bank("", 2, 0).GetBzStr2());
    EXPECT_EQ("  人民币", Bank("", 9, 0).GetBzStr3());

    YhxxInfo banks;
    banks.yhmxs = {Bank("甲", 0, 1), Bank("乙", 1, 0)};
    EXPECT_EQ("乙", banks.GetYhmxFromYhDesc("(辅)乙(美元)", false, false)->yhmc);
    EXPECT_EQ(nullptr, banks.GetYhmxFromYhDesc("乙", false, false));
    EXPECT_EQ("甲", banks.GetYhmxFromYhmc("甲")->yhmc);
    banks.bqueryyhflag = true;
    banks.releaseyhmxs();
    EXPECT_FALSE(banks.bqueryyhflag);
}

TEST(ReferenceRecords, MultiBankSubLists) {
    MultiYhxxInfo banks;
    EXPECT_EQ(0, banks.getMainAccountNum());
    banks.multiyhmxs = {Bank("a", 0, 1), Bank("b", 2, 1), Bank("c", 0, 0)};
    EXPECT_EQ(1, banks.getMainAccountNum());
    EXPECT_EQ(1, banks.getMainAccountNum());
    EXPECT_EQ(std::vector<size_t>{0}, banks.multiMainyhmxs);
    EXPECT_EQ(2, banks.getRMBAccountNum());
    EXPECT_EQ((std::vector<size_t>{0, 2}), banks.multiRMByhmxs);
}

TEST(ReferenceRecords, HongKongCustomerTexts) {
    GGKHxxmx customer;
    EXPECT_EQ("银证两端都需要激活", customer.GetBzStr().value_or("nil"));
    customer.yhzt = "3";
    EXPECT_EQ("银证两端都已经激活", customer.GetBzStr().value_or("nil"));
    customer.yhzt = "4";
    EXPECT_FALSE(customer.GetBzStr());
    customer.zjlb = "C";
    EXPECT_EQ("解放军文职干部证", customer.GetZJLBStr().value_or("nil"));
    customer.zjlb = "c";
    EXPECT_FALSE(customer.GetZJLBStr());
}

TEST(ReferenceRecords, FundIndexes) {
    JjInfo funds;
    JjdmInfo open, subscribing, closed;
    open.jjdm = "F1";
    open.jjmc = "甲基金";
    open.jjjyzt = "开放";
    subscribing.jjdm = "F2";
    subscribing.njjjyzt = 1;
    closed.jjdm = "F3";
    closed.njjjyzt = 4;
    funds.jjdminfo = {open, subscribing, closed};
    JjZhInfo first, second;
    first.jjgsdm = second.jjgsdm = "C1";
    first.jjzh = "old";
    second.jjzh = "new";
    funds.jjzhinfo = {first, second};
    funds.BuildIndexes();
    EXPECT_EQ(3, funds.njjnum);
    EXPECT_EQ(1, funds.nksgjjnum);
    EXPECT_EQ(1, funds.nkrgjjnum);
    EXPECT_EQ("new", funds.jjzhinfo[funds.jjzhdict.at("C1")].jjzh);
    EXPECT_EQ("F1 甲基金", funds.GetJJDescribe("F1"));
    EXPECT_EQ("F1 甲基金(开放)", funds.GetJjdmInfo("F1")->GetJjDescribe());
    EXPECT_EQ("F9", funds.GetJJDescribe("F9"));

    funds.bqueryjjzhflag = true;
    funds.releasejjinfos();
    EXPECT_TRUE(funds.bqueryjjzhflag);
    EXPECT_EQ(0, funds.njjnum);
    EXPECT_EQ(nullptr, funds.GetJjdmInfo("F1"));
}

}  // namespace
