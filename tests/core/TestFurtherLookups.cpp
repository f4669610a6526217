// The further master-data lookups and the split-storage level on the SQLite host stand-in, in
// both dialects: a code that fills at once, a list shown and picked, and the failure paths.
#include "LookupTestFixture.h"

#include "support/DialogAnswerer.h"
#include "support/QtPrinters.h"

#include <functional>

using namespace quarnhost;

namespace {

// Period 202403 is both the stock table's month and the current-period parameter dqny. Each class
// table holds (code, name, level, final flag), where "01" is non-final with children 0101 and 0102
// and "02" is final. Doubled quotes put apostrophes into O'Hara and goods G'1. Warehouse 0101 has
// an opening quantity of 7 and a sales quantity of 2, which the storage lookup shows as 5.00. The
// aux-class rows belong to schemes 7 and 8. Approval D1 ends on 20240101 and covers fee item 0101;
// D2 ends on 20241231 and covers 0102.
void FillFixture(TSqliteDb& db)
{
    CreateStockTable(db, QStringLiteral("202403"));
    db.Exec(QStringLiteral(R"SQL(
insert into tbSysMsg(f_csmc,f_csz) values ('dqny','202403');
insert into tbfxkhflda values ('01','批发客户',1,0),('0101','大客户',2,1),('0102','小客户',2,1),('02','零售客户',1,1);
insert into tbdjbmflda values ('01','单据类A',1,0),('0101','单据类A1',2,1),('0102','单据类A2',2,1),('02','单据类B',1,1);
insert into tbbmflda values ('01','生鲜',1,0),('0101','蔬菜',2,1),('0102','水果',2,1),('02','干货',1,1);
insert into tbsqda values ('01','东区',1,0),('0101','东一',2,1),('0102','东二',2,1),('02','西区',1,1);
insert into tbpdqy values ('01','仓储区',1,0),('0101','仓储一',2,1),('0102','仓储二',2,1),('02','卖场区',1,1);
insert into tbcsda(f_csbm,f_csmc,f_jb,f_mj,f_cslx) values ('01','供应商甲',1,1,'0'),
  ('02','客户乙',1,1,'1'),('03','厂商丙',1,1,'2'),('04','O''Hara客户',1,1,'1');
insert into tbckda values ('01','总仓',1,0),('0101','一号库',2,1),('0102','二号库',2,1),('02','门店库',1,1);
insert into tb202403_ckslyhj(f_ckbm,f_spbm,f_qcsl,f_xssl) values ('0101','G''1',7,2);
insert into tbspfzfl values (7,'01','食品',1,0),(7,'0101','饼干',2,1),(7,'0102','糖果',2,1),(7,'02','日用',1,1),
  (8,'0103','其他',2,1);
insert into tbtdda values ('T1','通道一');
insert into tbtdclxmda(f_clxmbm,f_clxmmc,f_sfbz,f_xmsx,f_xmzt,f_jb,f_mj,f_hsdwh,f_tdbm) values
  ('01','堆头',0,'0','0',1,0,'H1','T1'),('0101','端架',50,'0','1',2,1,'H1','T1'),
  ('0102','地堆',30,'1','1',2,1,'H1','T1'),('0103','吊旗',10,'1','0',2,1,'H1','T1');
insert into tbTdspzb values ('D1','T1','H1','20240101','1'),('D2','T1','H1','20241231','2');
insert into tbTdspcb values ('D1','H1','0101'),('D2','H1','0102');
)SQL"));
}

class FurtherLookupTest : public TLookupListTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Each test starts on a fresh database and a 600 by 400 window that holds the Source and
        // Next edits.
        Open(QStringLiteral("fixture.db"));
        ShowWindow(600, 400);
    }

    // A host and business object on a fresh fixture database of that name.
    void Open(const QString& Name) { OpenHost(Name, FillFixture); }

    // The selection is cleared first, so Return takes only the given row. Key processes events, so
    // the list has reacted before the next assertion.
    void Pick(int Row)
    {
        List()->clearSelection();
        List()->Item(Row)->SetSelected(true);
        Key(Qt::Key_Return);
    }
};

using TCodeNameCall = std::function<void(TQuarnClass&, quint8, const QString&, TCodeNameInfo&, QWidget*,
                                         QWidget*, QWidget*)>;

struct TCodeNameCase {
    const char* Name;
    TCodeNameCall Call;
    const char* Kind;
    QStringList Top;      // code mode, text "0": the level-1 rows
    QString Final;        // a final code, filled at once
    QString FinalName;
    QString NameText;     // name mode: matches exactly the final code
    QStringList Children; // picking "01" drills into these
};

// Gives every lookup one call shape: mode, parent, four zeros, clWhite, the info, the text, then
// the two edits. Extra arguments follow an empty first one, so CODE_NAME_CALL(LookupDeptClass, ,
// 0, QString()) expands to "n , 0, QString()", and a case with no extras adds nothing.
#define CODE_NAME_CALL(Member, ...)                                                                 \
    [](TQuarnClass& q, quint8 m, const QString& f, TCodeNameInfo& i, QWidget* p, QWidget* s, QWidget* n) { \
        q.Member(m, p, 0, 0, 0, 0, clWhite, i, f, s, n __VA_ARGS__);                                \
    }

// The fields are: case name, call, expected Kind, level-1 codes, a final code with its name, a
// name fragment that matches only that code, and the children of "01".
const TCodeNameCase kCodeNameCases[] = {
    {"customer class", CODE_NAME_CALL(LookupCustomerClass), "fxclientclass", {"01", "02"}, "02", "零售客户", "零售", {"0101", "0102"}},
    {"document dept class", CODE_NAME_CALL(LookupDocDeptClass), "djdepartmentclass", {"01", "02"}, "02", "单据类B", "类B", {"0101", "0102"}},
    {"dept class", CODE_NAME_CALL(LookupDeptClass, , 0, QString()), "departmentclass", {"01", "02"}, "0102", "水果", "水果", {"0101", "0102"}},
    {"trade area", CODE_NAME_CALL(LookupTradeArea, , 0, QString()), "sqda", {"01", "02"}, "02", "西区", "西", {"0101", "0102"}},
    {"check area", CODE_NAME_CALL(LookupCheckArea), "checkarea", {"01", "02"}, "0101", "仓储一", "储一", {"0101", "0102"}},
    // Customers and manufacturers only: the supplier "01" is never offered.
    {"customer", CODE_NAME_CALL(LookupCustomer2), "Khjyzedszkh2", {"02", "03", "04"}, "03", "厂商丙", "丙", {}},
};

TEST_P(FurtherLookupTest, CodeNameFamilyFillsListsAndDrillsDown)
{
    // Each case runs the same sequence. An exact final code fills at once at Level 0. The name
    // fragment finds the same code. "9" matches nothing. "0" lists level 1. Picking "01" drills to
    // Level 2, and picking a child fills it and resets Level to 0.
    for (const TCodeNameCase& c : kCodeNameCases) {
        SCOPED_TRACE(c.Name);
        // Starting from "old" shows that each call overwrites both fields.
        TCodeNameInfo info{QStringLiteral("old"), QStringLiteral("old")};
        c.Call(*Q, 0, c.Final, info, Window.get(), Source, Next);
        EXPECT_FALSE(ListShown());
        EXPECT_EQ(info.Code, c.Final);
        EXPECT_EQ(info.Name, c.FinalName);
        EXPECT_EQ(Q->Level(), 0);

        c.Call(*Q, 1, c.NameText, info, Window.get(), Source, Next);
        EXPECT_EQ(info.Code, c.Final);

        c.Call(*Q, 0, QStringLiteral("9"), info, Window.get(), Source, Next);
        EXPECT_EQ(info.Code, ""); // nothing matches: cleared, silent, no list
        EXPECT_FALSE(ListShown());

        c.Call(*Q, 0, QStringLiteral("0"), info, Window.get(), Source, Next);
        ASSERT_TRUE(ListShown());
        EXPECT_EQ(Q->Kind(), c.Kind);
        EXPECT_EQ(Captions(), c.Top);
        Pick(0);
        // The customer list has no level below it, so the first pick ("02") fills the record
        // directly.
        if (c.Children.isEmpty()) {
            EXPECT_FALSE(ListShown());
            EXPECT_EQ(info.Code, c.Top.first());
            continue;
        }
        ASSERT_TRUE(ListShown()); // "01" has children
        EXPECT_EQ(Captions(), c.Children);
        EXPECT_EQ(Q->Level(), 2);
        Pick(int(c.Children.size()) - 1);
        EXPECT_FALSE(ListShown());
        EXPECT_EQ(info.Code, c.Children.last());
        EXPECT_EQ(Q->Level(), 0);
    }
}

TEST_P(FurtherLookupTest, ApostropheInTheTextIsData)
{
    TCodeNameInfo info;
    // The apostrophe in "O'Hara" is matched as text and finds code 04. The text after it, shaped
    // like a condition, matches nothing: the code is cleared, no list opens, and no box appears.
    Q->LookupCustomer2(1, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("O'Hara"), Source, Next);
    EXPECT_EQ(info.Code, "04");
    TDialogAnswerer answerer;
    Q->LookupCheckArea(1, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("x' or '1'='1"), Source, Next);
    EXPECT_EQ(info.Code, "");
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(answerer.Answered(), 0);
}

TEST_P(FurtherLookupTest, DeptClassAtAGivenLevelUnderAPrefix)
{
    TCodeNameInfo info;
    // The trailing level 2 and prefix "01" limit the list to 0101 and 0102. Escape hides it before
    // the next call.
    Q->LookupDeptClass(1, Window.get(), 0, 0, 0, 0, clWhite, info, QString(), Source, Next, 2, QStringLiteral("01"));
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"0101", "0102"}));
    Key(Qt::Key_Escape);
    Q->LookupDeptClass(1, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("水"), Source, Next, 2, QStringLiteral("01"));
    EXPECT_EQ(info.Code, "0102");
    Q->LookupTradeArea(0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("0101"), Source, Next, 2, QStringLiteral("01"));
    EXPECT_EQ(info.Name, "东一");
    // At level 1 under prefix "02", code "01" is outside the prefix and clears the record.
    Q->LookupDeptClass(0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("01"), Source, Next, 1, QStringLiteral("02"));
    EXPECT_EQ(info.Code, ""); // "01" is not under "02"
}

TEST_P(FurtherLookupTest, StorageWithAndWithoutTheGoodsStock)
{
    TStorageInfo info;
    // Without a goods code the list has two columns, code and name. Text "010" is a prefix that
    // lists 0101 and 0102.
    Q->LookupStorage(QString(), 0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("010"), Source, Next);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(List()->ColumnCount(), 2);
    EXPECT_EQ(List()->Item(0)->SubItems(), (QStringList{"一号库"}));
    Key(Qt::Key_Escape);

    // Even with blanks around it, the goods code G'1 finds its stock row: 7 - 2 = 5.00 for 0101.
    // 0102 has no row, so it shows 0.00.
    Q->LookupStorage(QStringLiteral(" G'1 "), 0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("010"), Source, Next);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(List()->ColumnCount(), 3);
    EXPECT_EQ(List()->ColumnCaption(2), "库存数量");
    EXPECT_EQ(List()->Item(0)->SubItems(), (QStringList{"一号库", "5.00"}));
    EXPECT_EQ(List()->Item(1)->SubItems(), (QStringList{"二号库", "0.00"})); // no row in the month
    Pick(1);
    EXPECT_EQ(info.Ckbm, "0102");
    EXPECT_DOUBLE_EQ(info.Hjsl, 0);

    // The exact final code 0101 fills at once, carrying the stock 5.
    Q->LookupStorage(QStringLiteral("G'1"), 0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("0101"), Source, Next);
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(info.Ckmc, "一号库");
    EXPECT_DOUBLE_EQ(info.Hjsl, 5);

    // Drilling into the non-final warehouse keeps the goods' stock column.
    Q->LookupStorage(QStringLiteral("G'1"), 0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("0"), Source, Next);
    ASSERT_EQ(Captions(), (QStringList{"01", "02"}));
    Pick(0);
    ASSERT_EQ(Captions(), (QStringList{"0101", "0102"}));
    // After the drill-down the stock column is still SubItem(1), holding 5.00 for 0101.
    EXPECT_EQ(List()->Item(0)->SubItem(1), "5.00");
    Pick(0);
    EXPECT_EQ(info.Ckbm, "0101");
    EXPECT_DOUBLE_EQ(info.Hjsl, 5);
}

TEST_P(FurtherLookupTest, ChannelFeeItems)
{
    TChannelFeeItemInfo info;
    // Code mode with 0101 fills the name and the fee standard 50.
    Q->LookupChannelFeeItem(0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("0101"), Source, Next);
    EXPECT_EQ(info.Clxmmc, "端架");
    EXPECT_DOUBLE_EQ(info.Sfbz, 50);
    Q->LookupChannelFeeItem(1, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("堆"), Source, Next);
    EXPECT_EQ(info.Clxmbm, "0102"); // by name only final items: 地堆, not 堆头
    // Empty text in name mode lists every final item, 0101 to 0103, but not the non-final 01.
    Q->LookupChannelFeeItem(1, Window.get(), 0, 0, 0, 0, clWhite, info, QString(), Source, Next);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"0101", "0102", "0103"}));
    Pick(1);
    EXPECT_EQ(info.Clxmbm, "0102");
    EXPECT_DOUBLE_EQ(info.Sfbz, 30);

    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    // Mode 2 opens an error box with the text below and no list. The answerer closes it with
    // btnOK.
    Q->LookupChannelFeeItem(2, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("01"), Source, Next);
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(answerer.Text(), "没有可利用的厂商类型！");
    EXPECT_EQ(answerer.Caption(), "错误");
    EXPECT_FALSE(ListShown());
}

TEST_P(FurtherLookupTest, DisplayItemsShowTheirApprovalState)
{
    TDisplayItemInfo info;
    const auto lookup = [&](quint8 Mode, const QString& Text) {
        // Channel T1, current date 20240315, and H1 as the fourth value, for every call in this
        // test.
        Q->LookupDisplayItem(QStringLiteral("T1"), Mode, Window.get(), 0, 0, 0, 0, clWhite, info, Text, QString(),
                             QStringLiteral("20240315"), QStringLiteral("H1"), QString(), Source, Next);
    };
    lookup(0, QStringLiteral("010"));
    ASSERT_TRUE(ListShown());
    ASSERT_EQ(Captions(), (QStringList{"0101", "0102", "0103"}));
    // The third column follows f_xmsx ('0' is "独占"). The state follows the approvals: 0101's
    // approval ended on 20240101, before 20240315, so it shows "空闲". 0102's runs to 20241231, so
    // it shows "非空闲". 0103 has no approval, so it shows "空闲" with no date.
    EXPECT_EQ(List()->Item(0)->SubItems(), (QStringList{"端架", "H1", "独占", "空闲", "2024-01-01"}));
    EXPECT_EQ(List()->Item(1)->SubItems(), (QStringList{"地堆", "H1", "非独占", "非空闲", "2024-12-31"}));
    EXPECT_EQ(List()->Item(2)->SubItems(), (QStringList{"吊旗", "H1", "非独占", "空闲", ""}));
    Pick(1);
    EXPECT_EQ(info.Clxmbm, "0102");
    EXPECT_EQ(info.Xmzt, "1");
    EXPECT_EQ(info.Zhjsrq, "2024-12-31");
    EXPECT_DOUBLE_EQ(info.Sfbz, 30);

    lookup(0, QStringLiteral("0101")); // the approval ended before the current date
    EXPECT_EQ(info.Clxmbm, "0101");
    EXPECT_EQ(info.Zhjsrq, "2024-01-01");
    EXPECT_EQ(info.Xmzt, "0");
    lookup(1, QStringLiteral("地"));
    EXPECT_EQ(info.Xmzt, "1");
    EXPECT_EQ(info.Zhjsrq, "2024-12-31");
}

TEST_P(FurtherLookupTest, GoodsAuxClassesByLevel)
{
    TGoodsAuxClassInfo info;
    // Scheme 7, level 2, name "糖": this fills 0102 "糖果" at level 2.
    Q->LookupGoodsAuxClass(1, Window.get(), 7, 2, 0, 0, 0, 0, clWhite, info, QStringLiteral("糖"), Source, Next);
    EXPECT_EQ(info.Flbm, "0102");
    EXPECT_EQ(info.Jb, 2);
    // Level -1 with "0" lists only the final classes of scheme 7, and the record's code is cleared
    // while the list is open.
    Q->LookupGoodsAuxClass(0, Window.get(), 7, -1, 0, 0, 0, 0, clWhite, info, QStringLiteral("0"), Source, Next);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"0101", "0102", "02"})); // final classes of scheme 7 only
    EXPECT_EQ(info.Flbm, "");

    Key(Qt::Key_Escape);
    TGoodsAuxClassInfo ex;
    // The Ex variant lists level by level, and drilling into "01" stays within scheme 7.
    Q->LookupGoodsAuxClassEx(0, Window.get(), 7, 10, 10, 0, 0, clWhite, ex, QStringLiteral("0"), Source, Next);
    ASSERT_TRUE(ListShown());
    EXPECT_EQ(Captions(), (QStringList{"01", "02"}));
    Pick(0);
    ASSERT_EQ(Captions(), (QStringList{"0101", "0102"})); // not scheme 8's 0103
    Pick(1);
    EXPECT_EQ(ex.Flbm, "0102");
    EXPECT_EQ(ex.Jb, 2);
}

TEST_P(FurtherLookupTest, GoodsAuxClassAfterAnotherListIsAFreshCall)
{
    TCodeNameInfo other;
    Q->LookupCustomerClass(0, Window.get(), 0, 0, 0, 0, clWhite, other, QStringLiteral("0"), Source, Next);
    ASSERT_TRUE(ListShown());
    Key(Qt::Key_Escape); // the rows stay in the hidden list
    ASSERT_GT(List()->Count(), 0);

    TGoodsAuxClassInfo info{QStringLiteral("old"), QStringLiteral("old"), 9};
    // Even with another lookup's rows still in the hidden list, this call starts over: Kind
    // switches to spfzfl, and all three fields of the record are replaced.
    Q->LookupGoodsAuxClass(1, Window.get(), 7, 2, 0, 0, 0, 0, clWhite, info, QStringLiteral("糖"), Source, Next);
    EXPECT_EQ(Q->Kind(), "spfzfl");
    EXPECT_EQ(info.Flbm, "0102");
    EXPECT_EQ(info.Flmc, "糖果");
    EXPECT_EQ(info.Jb, 2);
    EXPECT_EQ(other.Code, ""); // the other lookup's record is left alone
}

// The split-storage switch, which nothing in the order screens turns on.
class TSplitStorageQuarn : public TQuarnClass {
public:
    using TQuarnClass::TQuarnClass;
    // The split-storage switch is set directly on the protected member, as no public call sets it.
    void SplitOn() { FSplitStorage = true; }
};

TEST_P(FurtherLookupTest, SplitStorageFillsOnlyRowsOfTheSplitLevelAtOnce)
{
    // Makes 0101 non-final, gives it a level-3 child 010101, and sets the split level parameter
    // fgckjb to 2.
    Host->Db().Exec(QStringLiteral("update tbckda set f_mj=0 where f_ckbm='0101';"
                                   "insert into tbckda values ('010101','一号库甲',3,1);"
                                   "insert into tbSysMsg values ('fgckjb','2')"));
    // The split object runs on the same host and database, and replaces Q.
    auto split = std::make_unique<TSplitStorageQuarn>(Host.get(), 0);
    split->SplitOn();
    Q = std::move(split);
    TStorageInfo info;
    Q->LookupStorage(QString(), 0, Window.get(), 0, 0, 0, 0, clWhite, info, QStringLiteral("0"), Source, Next);
    ASSERT_TRUE(ListShown());
    ASSERT_EQ(Captions(), (QStringList{"01", "02"}));
    Pick(0); // level 1, above the split level: drills down
    ASSERT_TRUE(ListShown());
    ASSERT_EQ(Captions(), (QStringList{"0101", "0102"}));
    Pick(0); // the split level: taken although it has children
    EXPECT_FALSE(ListShown());
    EXPECT_EQ(info.Ckbm, "0101");
    EXPECT_EQ(info.Ckmc, "一号库");
    EXPECT_EQ(Q->Level(), 0);
}

struct TSplitCase {
    const char* Name;
    const char* Setup;
    bool Ok;
    int Level;
    int CodeLen;
    const char* Message;
};

// The fields are: case name, setup SQL, expected result, level, code length and error text. Level
// 2 is the deepest final level, so "3" is out of range. Dropping tbckda makes the read of the
// maximum level fail.
const TSplitCase kSplitCases[] = {
    {"no parameter", "", false, 0, 0, "没有可利用的分割仓库级别！"},
    {"level 1", "insert into tbSysMsg values ('fgckjb','1')", true, 1, 2, ""},
    {"no warehouse at the level", "insert into tbSysMsg values ('fgckjb','0')", true, 0, 20, ""},
    {"above the deepest final level", "insert into tbSysMsg values ('fgckjb','3')", false, 3, 0,
     "分割仓库级别应在0到2之间(0为最末级)！"},
    {"no warehouse table", "insert into tbSysMsg values ('fgckjb','1'); drop table tbckda", false, 1, 0,
     "取仓库档案最大级别时出错！"},
};

TEST_P(FurtherLookupTest, SplitStorageLevel)
{
    for (const TSplitCase& c : kSplitCases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own database, named after the case, so one case's setup cannot reach
        // the next.
        Open(QString::fromUtf8(c.Name) + QStringLiteral(".db"));
        if (*c.Setup)
            Host->Db().Exec(QString::fromUtf8(c.Setup));
        int codeLen = 0, level = 0;
        QString err;
        // The outputs are checked on failure as well: an out-of-range level keeps the value 3 it
        // read, and the code length stays 0.
        EXPECT_EQ(Q->GetSplitStorageLevel(codeLen, level, QStringLiteral("202403"), err), c.Ok);
        EXPECT_EQ(err, QString::fromUtf8(c.Message));
        EXPECT_EQ(level, c.Level);
        EXPECT_EQ(codeLen, c.CodeLen);
    }
}

// Every test runs once for each dialect, passed through GetParam as the host's DatabaseKind.
INSTANTIATE_TEST_SUITE_P(Dialects, FurtherLookupTest, ::testing::Values("SQLSERVER", "DB2"));

} // namespace
