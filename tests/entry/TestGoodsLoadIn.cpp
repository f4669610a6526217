// The goods load-in from the fixture supplier 01 into department 0301, whose warehouse holds 120
// of each goods against a maximum of 240: the host proposes 120 base units in whole packs.
#include "OrderInputFixture.h"

#include "model/OrderColumns.h"
#include "model/UnitSet.h"

namespace {

using C = TOrderCol;

// The cells of a line of the entry grid under the given columns.
QStringList Under(const QStringList& Cells, std::initializer_list<TOrderCol> Ids)
{
    // Each id is turned into this line's index in the entry grid by GridCol; QStringList::value
    // gives an empty string for an index past the end, so a column missing from the line compares
    // as "" and does not crash.
    QStringList Out;
    for (TOrderCol Id : Ids)
        Out << Cells.value(GridCol(TOrderGrid::Entry, Id));
    return Out;
}

// Runs every test against receiving department 0301 unless the test sets Context.RecvDept to
// another department before calling Load.
class LoadInTest : public TOrderInputTest {
protected:
    void SetUp() override
    {
        TOrderInputTest::SetUp();
        // This is set after the base SetUp, so it replaces whatever department the base fixture
        // leaves in Context.
        Context.RecvDept = QStringLiteral("0301");
    }
    TLoadInResult Load(bool AllGifts = false, const QString& Structure = QStringLiteral("22"))
    {
        // Lines and Progress are emptied first, so the assertions only see this run;
        // RefusalsLeaveNoLines calls Load twice and expects no lines after the second call.
        Lines.Clear();
        Progress.clear();
        TGoodsLoadIn LoadIn(Context);
        LoadIn.OnProgress = [this](const QString& Text) { Progress << Text; };
        // Only the code structure and the all-gifts flag vary between calls; the three flags
        // between them keep the same values for every test.
        TLoadInOptions Options{Structure, false, true, true, AllGifts};
        // LoadGoods fills Lines in place and reports how the load ended, with its counts and
        // messages, in the returned result.
        return LoadIn.LoadGoods(Options, Lines);
    }
    // "code/sub-code qty" of every line.
    QStringList Summary() const
    {
        QStringList s;
        for (int i = 0; i < Lines.Count(); ++i) {
            const TIndentRecord* l = Lines.Items(i);
            // The sub-code is added after a slash only when it is present, e.g. "100100004/L 120"
            // against "100100001 120"; QString::number prints 120.0 as "120".
            s << l->Spbm + (l->Zmbm.isEmpty() ? QString() : "/" + l->Zmbm) + " "
                    + QString::number(l->Dhsl);
        }
        return s;
    }

    TIndentRecords Lines;
    QStringList Progress;
};

} // namespace

TEST_P(LoadInTest, ProposedGoodsBecomeLinesOnePerSubCode)
{
    // With the defaults, gifts are off and the code structure is "22".
    const TLoadInResult r = Load();
    ASSERT_EQ(r.End, TLoadInEnd::Loaded) << r.Message.toStdString();
    // 100100007 refuses direct orders; the bundle and the unrelated goods are not proposed.
    EXPECT_EQ(Summary(), QStringList({"100100001 120", "100100002 120", "100100003 120",
                                      "100100004/L 120", "100100004/M 120", "100100004/S 120"}));
    // The 5 matches the four goods that became lines plus the skipped 100100007; the three
    // sub-code lines of 100100004 count as one goods here.
    EXPECT_EQ(r.Proposed, 5);
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_EQ(Progress.first(), QStringLiteral("处理商品100100001，请稍候..."));

    const TIndentRecord& w = *Lines.Items(0);
    EXPECT_EQ(w.Spmc, QStringLiteral("矿泉水"));
    EXPECT_EQ(w.Jldw, QStringLiteral("箱"));
    EXPECT_EQ(w.Bzjldw, QStringLiteral("个"));
    // With a pack ratio of 24, the 120 base units show further down as 5.00 packs and 0.00 loose
    // units.
    EXPECT_EQ(w.Dwbl, 24);
    EXPECT_EQ(w.Sptm, QStringLiteral("6900000000004")); // the pack's barcode
    EXPECT_DOUBLE_EQ(w.Dhdj, 1.2);
    EXPECT_DOUBLE_EQ(w.Dhhsdj, 1.2 * 1.13);
    // 144 = 1.2 × 120, so the order price applies per base unit, not per pack of 24.
    EXPECT_DOUBLE_EQ(w.Dhje, 144);
    EXPECT_DOUBLE_EQ(w.Dhhsje, 1.2 * 1.13 * 120);
    EXPECT_DOUBLE_EQ(w.Dhsj, w.Dhhsje - w.Dhje);
    EXPECT_DOUBLE_EQ(w.Sl, 0.13);
    // A retail amount of 240 for 120 units gives 2.00 each, and the margin of 40 agrees: (2.00 −
    // 1.20) / 2.00 = 40%.
    EXPECT_DOUBLE_EQ(w.Lsje, 240);
    EXPECT_DOUBLE_EQ(w.Kcsl, 120);
    EXPECT_DOUBLE_EQ(w.Mlv, 40);
    EXPECT_DOUBLE_EQ(w.Zzl, 25);
    EXPECT_FALSE(w.Zpbz);
    EXPECT_EQ(Lines.Items(2)->Phhs, 1);

    // Sub-code lines: their own barcode, else the goods' first barcode by ratio.
    EXPECT_EQ(Lines.Items(3)->Sptm, QStringLiteral("6900000000010"));
    EXPECT_EQ(Lines.Items(4)->Sptm, QStringLiteral("6900000000901"));
    EXPECT_EQ(Lines.Items(4)->Zmmc, QStringLiteral("尺码M"));
    EXPECT_EQ(Lines.Items(4)->Zmqy, 1);

    // The with-tax price 1.2 × 1.13 = 1.356 shows as "1.36" and its amount as 162.72, while the
    // plain price keeps four decimals ("1.2000").
    const QStringList cells = OrderLineCells(w, TOrderGrid::Entry, {QStringLiteral("0.00"), true, true});
    EXPECT_EQ(Under(cells, {C::Spbm, C::Sphh, C::Sptm, C::Spmc}),
              QStringList({"100100001", "HH001", "6900000000004", "矿泉水"}));
    EXPECT_EQ(Under(cells, {C::Jldw, C::Packs, C::Bzjldw, C::Loose, C::Dhdj, C::Dhje, C::Dhhsdj, C::Dhhsje,
                            C::Mlv, C::Zzl, C::Jcl, C::Kcsl}),
              QStringList({"箱", "5.00", "个", "0.00", "1.2000", "144.00", "1.36", "162.72", "40%", "25%",
                           "10%", "120.00"}));
    // With both flags false, the margin, Zzl, Jcl and stock cells are blank rather than zero.
    const QStringList plain = OrderLineCells(w, TOrderGrid::Entry, {QStringLiteral("0"), false, false});
    EXPECT_EQ(Under(plain, {C::Mlv, C::Zzl, C::Jcl, C::Kcsl}), QStringList({"", "", "", ""}));
}

TEST_P(LoadInTest, AllGiftsAndSubCodeOptionOff)
{
    // With this option off, 100100004 yields a single line with no sub-code instead of one line
    // per sub-code.
    Context.SubCodeOption = false;
    ASSERT_EQ(Load(true).End, TLoadInEnd::Loaded);
    EXPECT_EQ(Summary(), QStringList({"100100001 120", "100100002 120", "100100003 120",
                                      "100100004 120"}));
    for (int i = 0; i < Lines.Count(); ++i) {
        const TIndentRecord& l = *Lines.Items(i);
        EXPECT_TRUE(l.Zpbz);
        // Every line is a gift, so all five purchase figures are zero while the retail price stays
        // above zero.
        EXPECT_EQ(l.Dhdj + l.Dhhsdj + l.Dhje + l.Dhhsje + l.Dhsj, 0);
        EXPECT_GT(l.Lsdj, 0);
        EXPECT_TRUE(l.Zmbm.isEmpty());
    }
    EXPECT_EQ(Under(OrderLineCells(*Lines.Items(0), TOrderGrid::Entry, {QStringLiteral("0")}),
                    {C::Dhdj, C::Dhje, C::Dhhsdj, C::Dhhsje}),
              QStringList({"0.0000", "0.00", "0.00", "0.00"}));
}

TEST_P(LoadInTest, SubCodeGoodsPassTheBusinessStateToo)
{
    // Giving 100100004 business state 0002 makes it skipped like 100100007, which raises Skipped
    // to 2 and removes all its sub-code lines.
    Exec("update tblsdkz set f_jyztbm='0002' where f_spbm='100100004'");
    // No stock in the franchise department: the full 240.
    Context.RecvDept = QStringLiteral("0401");
    const TLoadInResult r = Load();
    EXPECT_EQ(Summary(), QStringList({"100100001 240", "100100002 240", "100100003 240"}));
    EXPECT_EQ(r.Skipped, 2);
}

TEST_P(LoadInTest, ProposedZeroStaysZero)
{
    // The stores' warehouses already hold the maximum.
    Context.RecvDept = QStringLiteral("0201");
    Context.SubCodeOption = false;
    ASSERT_EQ(Load().End, TLoadInEnd::Loaded);
    ASSERT_EQ(Lines.Count(), 4);
    EXPECT_EQ(Lines.Items(0)->Dhsl, 0);
    EXPECT_EQ(Lines.Items(0)->Dhje, 0);
    EXPECT_EQ(Under(OrderLineCells(*Lines.Items(0), TOrderGrid::Entry, {QStringLiteral("0.00")}),
                    {C::Packs, C::Bzjldw, C::Loose}),
              QStringList({"0.00", "个", "0.00"}));
    // The zero-quantity line still counts as in the bill when the flag is false, but not when it
    // is true; 100100005 was never proposed.
    EXPECT_TRUE(GoodsInBill(Lines, "100100001", false));
    EXPECT_FALSE(GoodsInBill(Lines, "100100001", true));
    EXPECT_FALSE(GoodsInBill(Lines, "100100005", false));
}

TEST_P(LoadInTest, RefusalsLeaveNoLines)
{
    // A code structure without a digit cannot cut the department.
    TLoadInResult r = Load(false, QString());
    EXPECT_EQ(r.End, TLoadInEnd::Raised);
    EXPECT_EQ(r.Message, QStringLiteral("部门编码结构无效!"));
    // The host refuses a department condition it cannot read; the quote stays data.
    Context.RecvDept = QStringLiteral("0'01");
    r = Load(false, QStringLiteral("3"));
    EXPECT_EQ(r.End, TLoadInEnd::HostRefused);
    EXPECT_TRUE(r.HostErrors.toStringList().join("").contains("(f_bmbm='0''0')"))
        << r.HostErrors.toStringList().join("|").toStdString();
    EXPECT_EQ(Lines.Count(), 0);
}

// Each test runs once for each of the two dialects.
INSTANTIATE_TEST_SUITE_P(Dialects, LoadInTest, ::testing::Values("SQLSERVER", "DB2"));
