// Browsing bills one at a time on the SQLite host over the test fixture: navigation, the search
// by number, loading, and the confirm, terminate, suspend and delete actions with the database
// afterwards.
#include "model/UnitBillBrowse.h"

#include "host/CoorDispHost.h"
#include "platform/win/MessageBoxFlags.h"
#include "model/HostProtocol.h"
#include "model/QuarnQueries.h"
#include "model/UnitSet.h"
#include "model/UnitSysmsgInfo.h"
#include "support/ScriptedHost.h"
#include "support/fixture/HostFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quarnhost;

namespace {

// Each test builds a fresh fixture database in a temporary directory, opens a real TCoorDispHost
// on it, and drives a TBillBrowse through navigation, search, loading and the bill actions. Every
// test then checks two things: the returned TBrowseResult (status, Loaded and Cleared flags, box
// text, caption, flags, focus) and the side effects on the context's bill number, the head, the
// shared Lines records and rows read back with SQL. Answer stands in for the user's yes/no and
// records each question in Asked. One test swaps in a TScriptedHost to inspect the exact query
// request rather than the database.
const QString Prev1 = FixturePrevPeriod + QStringLiteral("000001");
// Bill numbers are the period followed by a six-digit sequence; the search cases show
// FixtureBill(2) typed as 202601000002.
const QString Prev2 = FixturePrevPeriod + QStringLiteral("000002");

class BillBrowseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asserting here stops the test before any step uses a path in a directory that could not
        // be created.
        ASSERT_TRUE(Dir.isValid());
        const QString Path = Dir.filePath(QStringLiteral("browse.db"));
        // The database file must exist and hold the fixture rows before the host is created on
        // Path.
        CreateHostFixture(Path);
        THostOptions Opt;
        Opt.DatabasePath = Path;
        // The host takes the fixture's clock, so today-dependent values can be compared with
        // fixture constants such as FixtureToday.
        Opt.Clock = FixtureClock();
        Host = TCoorDispHost::Create(Opt);
        Quarn = std::make_unique<TQuarnQueries>(Host.get());
        // The operator is 0002 while every fixture bill's maker is 0001, which the own-bill
        // control tests rely on; tests change Info after Open and expect the open browse to see
        // it.
        Info.Dqny = FixturePeriod;
        Info.Zybm = QStringLiteral("0002");
        Info.Zymc = QStringLiteral("张三");
        Info.Sljd = QStringLiteral("0.00");
    }

    // Replaces any earlier browse, which destroys it, so a reference returned by an earlier Open
    // must not be used after the next call; every browse loads into the same Lines.
    TBillBrowse& Open(TBrowseKind Kind)
    {
        Browse = std::make_unique<TBillBrowse>(Kind, Host.get(), *Quarn, Info, Lines);
        Browse->SetPeriod(FixturePeriod);
        return *Browse;
    }

    // Returns the first column of the query as a string; the delete test expects an empty string
    // from State once the head row is gone.
    QString Scalar(const QString& Sql, const QVariantList& Args = {})
    {
        return Host->Db().Scalar(Sql, Args).toString();
    }
    QString State(const QString& Bill)
    {
        return Scalar(QStringLiteral("select f_ddzt from tbspddzb where f_djh=?"), {Bill});
    }

    // Answers every question with Answer and keeps the questions asked.
    TBillBrowse::TAskUser Answer(bool Yes)
    {
        // Flags are recorded as a decimal number, matching the QString::number form that the tests
        // build with arg.
        return [this, Yes](const TBrowseBox& Q) {
            Asked << Q.Text + u'|' + Q.Caption + u'|' + QString::number(Q.Flags);
            return Yes;
        };
    }

    // Members are destroyed in reverse order, so the browse goes before the Lines and queries it
    // uses, and the host before the directory holding its database file.
    QTemporaryDir Dir;
    TComPtr<TCoorDispHost> Host;
    std::unique_ptr<TQuarnQueries> Quarn;
    TsysmsgInfo Info;
    TIndentRecords Lines;
    std::unique_ptr<TBillBrowse> Browse;
    QStringList Asked;
};

TEST_F(BillBrowseTest, NavigationStopsAtBothEndsWithTheirTexts)
{
    // Confirmed bills of the period: 000002 and 000005.
    TBillBrowse& B = Open(TBrowseKind::Over);
    // An empty Text marks a step that must load; a non-empty one is the notice shown at an end.
    struct TStep {
        TBrowseMove Move;
        QString Bill;  // current afterwards
        QString Text;  // the box
    };
    const QString First = QStringLiteral("已是首张直配订单!");
    const QString Last = QStringLiteral("已是末张直配订单!");
    // Trace: Last loads 5, Next at the end gives the last notice and stays on 5, Prior reaches 2,
    // Prior again gives the first notice, then First and Next move between the two confirmed
    // bills.
    const TStep Steps[] = {
        {TBrowseMove::Last, FixtureBill(5), {}},   {TBrowseMove::Next, FixtureBill(5), Last},
        {TBrowseMove::Prior, FixtureBill(2), {}},  {TBrowseMove::Prior, FixtureBill(2), First},
        {TBrowseMove::Last, FixtureBill(5), {}},   {TBrowseMove::First, FixtureBill(2), {}},
        {TBrowseMove::Next, FixtureBill(5), {}},
    };
    for (const TStep& S : Steps) {
        // Captured before the move so a refused step can be shown to leave the bill unchanged.
        const QString PrevBill = B.Context().BillNo;
        const TBrowseResult R = B.Navigate(S.Move);
        SCOPED_TRACE(S.Bill.toStdString() + " " + S.Text.toStdString());
        EXPECT_EQ(B.Context().BillNo, S.Bill);
        EXPECT_EQ(R.Box.Text, S.Text);
        // A move loads exactly when no notice is shown.
        EXPECT_EQ(R.Loaded, S.Text.isEmpty());
        if (!S.Text.isEmpty()) {
            EXPECT_EQ(R.Box.Caption, QStringLiteral("提示"));
            EXPECT_EQ(R.Box.Flags, MB_OK | MB_ICONINFORMATION);
            EXPECT_EQ(B.Context().BillNo, PrevBill);
        }
        // Head and first line follow the current bill whether the step loaded or was refused.
        EXPECT_EQ(B.Head().Djh, S.Bill);
        EXPECT_EQ(Lines.Items(0)->Djh, S.Bill);
    }

    // The viewer follows its state list: suspended bills, then none of another period's state.
    TBillBrowse& V = Open(TBrowseKind::ViewerEmbedded);
    // State 3 is the suspended state; bill 4 is the one suspended bill of the period.
    EXPECT_TRUE(V.ChangeState(3).Loaded);
    EXPECT_EQ(V.Context().StateFilter, QStringLiteral("3"));
    EXPECT_EQ(V.Context().BillNo, FixtureBill(4));
    V.SetPeriod(FixturePrevPeriod);
    // The previous period has no bill in state 0, so the result clears the lines and gives the
    // last notice.
    const TBrowseResult None = V.ChangeState(0);
    EXPECT_EQ(None.Box.Text, Last);
    EXPECT_TRUE(None.Cleared);
    EXPECT_EQ(Lines.Count(), 0);
    EXPECT_EQ(V.Context().BillNo, FixtureBill(4)); // still the number box's default

    // The modal display browses in the state of the bill it was opened for.
    TBillBrowse& M = Open(TBrowseKind::ViewerModal);
    // The department filter and the department passed to LoadBill must agree for the bill to load.
    M.SetDeptFilter(QStringLiteral("01"));
    ASSERT_TRUE(M.LoadBill(FixtureBill(3), QStringLiteral("01")).Loaded);
    // The filter is taken from the loaded bill 3, so Next looks only among state-2 bills and finds
    // none after it.
    EXPECT_EQ(M.Context().StateFilter, QStringLiteral("2"));
    EXPECT_EQ(M.Navigate(TBrowseMove::Next).Box.Text, Last);
}

TEST_F(BillBrowseTest, SearchByNumberOnTheHost)
{
    TBillBrowse& B = Open(TBrowseKind::Over);
    struct TCase {
        QString Typed;
        TBrowseStatus Status;
        QString Bill;    // current afterwards
        QString Text;    // the box, or a part of it
    };
    // Cases run in order on one browse, so each expects the bill left current by the cases before
    // it.
    const QString Two = FixtureBill(2), Five = FixtureBill(5);
    // Trace: the leading space is trimmed; the 13-digit form with a leading zero loads 2; typing 2
    // again is Unchanged, as is blank input; 1234 is padded to 000000001234 in the not-found text;
    // a non-zero 13th digit, a tab or a line break are refused without a lookup.
    const TCase Cases[] = {
        {QStringLiteral("202601000002"), TBrowseStatus::Done, Two, {}},
        {QStringLiteral(" 202601000005"), TBrowseStatus::Done, Five, {}},
        // A leading zero too many still names a 12-digit number.
        {QStringLiteral("0202601000002"), TBrowseStatus::Done, Two, {}},
        {QStringLiteral("202601000002"), TBrowseStatus::Unchanged, Two, {}},
        {QStringLiteral("   "), TBrowseStatus::Unchanged, Two, {}},
        {QStringLiteral("1234"), TBrowseStatus::Refused, Two,
         QStringLiteral("没有找到该直配订单: 000000001234")},
        // Cut to its last 12 digits it would load 202601000005.
        {QStringLiteral("1202601000005"), TBrowseStatus::Refused, Two,
         QStringLiteral("单据号不能超过12位!")},
        {QStringLiteral("20260100\t0005"), TBrowseStatus::Refused, Two,
         QStringLiteral("单据号中不能含有制表符或换行符!")},
        {QStringLiteral("202601000005\r\n"), TBrowseStatus::Refused, Two,
         QStringLiteral("单据号中不能含有制表符或换行符!")},
        // A pending bill is not among the confirmed ones.
        {FixtureBill(1), TBrowseStatus::Refused, Two, QStringLiteral("没有找到该直配订单")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed.toStdString());
        const TBrowseResult R = B.FindBill(C.Typed);
        EXPECT_EQ(R.Status, C.Status);
        EXPECT_EQ(B.Context().BillNo, C.Bill);
        // A refused search never touches the loaded lines.
        EXPECT_EQ(Lines.Items(0)->Djh, C.Bill);
        // An empty expected text means no box at all, not merely an empty message.
        EXPECT_TRUE(C.Text.isEmpty() ? R.Box.Empty() : R.Box.Text.contains(C.Text))
            << R.Box.Text.toStdString();
    }
}

TEST_F(BillBrowseTest, SearchRequestsAndTheChangeScreensPendingRule)
{
    auto Scripted = MakeCom<TScriptedHost>();
    TQuarnQueries Q(Scripted.get());
    TBillBrowse B(TBrowseKind::Change, Scripted.get(), Q, Info, Lines);
    B.SetPeriod(QStringLiteral("202403"));
    // The host fails the find query, so only the request sent is under test.
    Scripted->OnQuery(qfFindBill, THostAnswer::Fail({QStringLiteral("没有找到")}));
    B.FindBill(QStringLiteral("1234"));
    // The change screen asks for a pending order.
    ASSERT_EQ(Scripted->CallsOf(QStringLiteral("RunQueryFunction")).size(), 1);
    // The request is a tab-joined parameter string carrying the period and the number padded to 12
    // digits.
    EXPECT_EQ(Scripted->LastCall().ParamsIn.toString(),
              QStringLiteral("202403\t\t2\t000000001234\t0"));
    Scripted->ClearCalls();
    B.FindBill(QStringLiteral("99999999999999"));
    B.FindBill(QStringLiteral("12\t34"));
    // Too-long input and input with a tab are refused before any request reaches the host.
    EXPECT_TRUE(Scripted->CallsOf(QStringLiteral("RunQueryFunction")).isEmpty());

    // A host that finds bills of any state: what loads must still be pending.
    TBillBrowse& C = Open(TBrowseKind::Change);
    // On the change screen Last lands on bill 1, the fixture's one pending bill.
    ASSERT_TRUE(C.Navigate(TBrowseMove::Last).Loaded);
    EXPECT_EQ(C.Context().BillNo, FixtureBill(1));
    // A direct load bypasses the search, so the pending-state check on the loaded bill is what
    // refuses bill 2.
    const TBrowseResult R = C.LoadBill(FixtureBill(2), QString());
    EXPECT_EQ(R.Status, TBrowseStatus::Refused);
    EXPECT_EQ(R.Box.Text, QStringLiteral("直配订单 202601000002 不是待确认状态，不能修改!"));
    EXPECT_EQ(C.Context().BillNo, FixtureBill(1));
    EXPECT_EQ(C.Head().Ddzt, QStringLiteral("0"));
    // Bill 1 and its two lines stay loaded after the refusal.
    EXPECT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines.Items(0)->Djh, FixtureBill(1));
}

TEST_F(BillBrowseTest, LoadsGiftPackAndReturnLines)
{
    // Bill 2: 24 in packs of 12 (made 30 here), and a gift of 6 loose.
    Host->Db().Run(QStringLiteral("update tbspddcb set f_dhsl=30,f_dhje=36,f_dhsj=4.68 "
                                  "where f_djh=? and f_dnxh=0"),
                   {FixtureBill(2)});
    TBillBrowse& B = Open(TBrowseKind::ViewerEmbedded);
    ASSERT_TRUE(B.FindBill(FixtureBill(2)).Loaded);
    const TBillHead& H = B.Head();
    EXPECT_EQ(H.Djh, FixtureBill(2));
    EXPECT_EQ(H.Chbm, QStringLiteral("01"));
    EXPECT_EQ(H.Chbmmc, QStringLiteral("华北食品有限公司"));
    EXPECT_EQ(H.Rhbm, QStringLiteral("0201"));
    EXPECT_EQ(H.Rhbmmc, QStringLiteral("一号店"));
    EXPECT_EQ(H.Dhbm, QStringLiteral("01"));
    EXPECT_EQ(H.Ddzt, QStringLiteral("1"));
    EXPECT_EQ(H.Zdrbm, QStringLiteral("0001"));
    EXPECT_EQ(H.Qrrmc, QStringLiteral("管理员"));
    EXPECT_EQ(ShownDay(H.Dhrq), QStringLiteral("2026-01-15"));
    EXPECT_EQ(H.YxrqDate, QDate(2026, 1, 15));
    EXPECT_EQ(B.Maker(), QStringLiteral("0001"));
    ASSERT_EQ(Lines.Count(), 2);
    const TIndentRecord& Pack = *Lines.Items(0);
    EXPECT_DOUBLE_EQ(Pack.Dwbl, 12);
    EXPECT_DOUBLE_EQ(Pack.Sl, 0.13);
    EXPECT_FALSE(Pack.Zpbz);
    EXPECT_EQ(Pack.Spmc, QStringLiteral("矿泉水"));
    const QStringList P = B.LineCells(0);
    ASSERT_EQ(P.size(), 23);
    // 30 units in packs of 12 show as 2 packs and 6 loose; the unit price is 36 / 30 = 1.2000, and
    // the total is 36 + 4.68 = 40.68.
    EXPECT_EQ(P.mid(10, 8), (QStringList{QStringLiteral("包"), "2.00", QStringLiteral("个"),
                                         "6.00", "1.2000", "36.00", "1.36", "40.68"}));
    // Columns 4 to 7 stay empty because Info.Zmqy is not set.
    EXPECT_EQ(P.mid(4, 4), QStringList(4)); // no auxiliary accounting
    const QStringList G = B.LineCells(1);
    EXPECT_TRUE(Lines.Items(1)->Zpbz);
    // The gift line carries 6 loose units with zero price and zero amounts.
    EXPECT_EQ(G.mid(11, 7), (QStringList{"0.00", QStringLiteral("个"), "6.00", "0.0000", "0.00",
                                         "0.00", "0.00"}));

    // Bill 5: 72 in packs of 24 and a return of 5 loose with its reason.
    ASSERT_TRUE(B.Navigate(TBrowseMove::Next).Loaded);
    EXPECT_EQ(B.Context().BillNo, FixtureBill(5));
    const QStringList Ret = B.LineCells(1);
    // The return line shows negative quantity and amount, and is followed by the reason code and
    // its name.
    EXPECT_EQ(Ret.mid(11, 3), (QStringList{"0.00", QStringLiteral("个"), "-5.00"}));
    EXPECT_EQ(Ret.mid(15, 8), (QStringList{"-6.00", "1.36", "-6.78", "0.00", "0001", "ZLWT",
                                           QStringLiteral("质量问题"), ""}));
    EXPECT_EQ(B.LineCells(0).mid(11, 3), (QStringList{"3.00", QStringLiteral("个"), "0.00"}));
    EXPECT_EQ(B.LineCells(0)[18], QStringLiteral("30.00")); // fulfilled
    // With 2 lines the viewer keeps a floor of 30 grid rows; with 30 lines it shows 31.
    EXPECT_EQ(B.GridDataRows(2), 30);
    EXPECT_EQ(B.GridDataRows(30), 31);
}

TEST_F(BillBrowseTest, LoadsBatchAndSubCodeLinesUnderAuxiliaryAccounting)
{
    // Setting Zmqy turns on the auxiliary columns 4 to 7, batch and sub-code.
    Info.Zmqy = QStringLiteral("1");
    TBillBrowse& B = Open(TBrowseKind::ViewerEmbedded);
    B.SetPeriod(FixturePrevPeriod);
    ASSERT_TRUE(B.LoadBill(Prev2, QString()).Loaded);
    ASSERT_EQ(Lines.Count(), 3);
    EXPECT_EQ(B.LineCells(0).mid(4, 4), (QStringList{"B001", "20251201", "", ""}));
    // The sub-code's own barcode replaces the line's.
    EXPECT_EQ(Lines.Items(1)->Sptm, QStringLiteral("6900000000901"));
    // A sub-code line shows its code and name in columns 6 and 7 and leaves the batch columns
    // empty.
    EXPECT_EQ(B.LineCells(1).mid(4, 4),
              (QStringList{"", "", "M", QStringLiteral("尺码M")}));
    EXPECT_EQ(Lines.Items(1)->Zmqy, 1);
    EXPECT_EQ(Lines.Items(0)->Phhs, 1);
}

TEST_F(BillBrowseTest, ChangeScreenLoadsStockAndRateColumns)
{
    TBillBrowse& B = Open(TBrowseKind::Change);
    // With these options the change screen shows 26 cells a line instead of the viewer's 23.
    B.SetCalcOptions(true, false);
    ASSERT_TRUE(B.Navigate(TBrowseMove::First).Loaded);
    const QStringList C = B.LineCells(0);
    ASSERT_EQ(C.size(), 26);
    // Stock of 0201: 100 + 50 - 30.
    EXPECT_EQ(C.mid(18, 4), (QStringList{"", "", "", "120.00"}));
    // The change screen expects 31 grid rows for 29 lines.
    EXPECT_EQ(B.GridDataRows(29), 31);
}

TEST_F(BillBrowseTest, FailedLoadKeepsThePreviousBill)
{
    // 20261301 has month 13, so loading bill 5 must fail on its valid-until date.
    Host->Db().Run(QStringLiteral("update tbspddzb set f_yxrq='20261301' where f_djh=?"),
                   {FixtureBill(5)});
    TBillBrowse& B = Open(TBrowseKind::Over);
    // The wait window shows for each load and is gone afterwards, whatever the outcome.
    int Shown = 0;
    std::weak_ptr<void> Window;
    // Each load calls the factory and is expected to drop the returned token when done; the weak
    // pointer shows whether the token is still held.
    B.SetWaitWindow([&] {
        ++Shown;
        auto Token = std::make_shared<int>(0);
        Window = Token;
        return Token;
    });
    ASSERT_TRUE(B.FindBill(FixtureBill(2)).Loaded);
    // The note set here must survive failed loads and be dropped by the next successful one.
    B.SetSuspendNote(QStringLiteral("缺货"));

    // Refused by the host: nothing shown.
    TBrowseResult R = B.LoadBill(FixtureBill(99), QString());
    EXPECT_EQ(R.Status, TBrowseStatus::Refused);
    EXPECT_TRUE(R.Box.Empty());
    // A valid-until date that is no day: its message, in the fixed form it was read in.
    R = B.Navigate(TBrowseMove::Next);
    EXPECT_EQ(R.Status, TBrowseStatus::Refused);
    // The stored day is reformatted as 2026-13-01 in the error text.
    EXPECT_EQ(R.Box.Text, QStringLiteral("'2026-13-01' is not a valid date"));
    EXPECT_EQ(R.Box.Caption, QStringLiteral("错误"));
    EXPECT_FALSE(R.Loaded);
    EXPECT_EQ(B.Context().BillNo, FixtureBill(2));
    EXPECT_EQ(B.Head().Djh, FixtureBill(2));
    EXPECT_EQ(B.Head().Rhbm, QStringLiteral("0201"));
    ASSERT_EQ(Lines.Count(), 2);
    EXPECT_EQ(Lines.Items(0)->Djh, FixtureBill(2));
    EXPECT_EQ(B.SuspendNote(), QStringLiteral("缺货"));
    // FindBill, LoadBill and Navigate make three loads, each showing the window once.
    EXPECT_EQ(Shown, 3);
    EXPECT_TRUE(Window.expired());

    // A load that works replaces all and forgets the note.
    ASSERT_TRUE(B.Navigate(TBrowseMove::Last).Box.Text.contains(QStringLiteral("not a valid date")));
    Host->Db().Run(QStringLiteral("update tbspddzb set f_yxrq='20260131' where f_djh=?"),
                   {FixtureBill(5)});
    ASSERT_TRUE(B.Navigate(TBrowseMove::Last).Loaded);
    EXPECT_EQ(B.Head().YxrqDate, QDate(2026, 1, 31));
    EXPECT_EQ(B.SuspendNote(), QString());

    // Clearing empties lines and head fields but keeps the order date and the context's bill
    // number.
    B.ClearBill();
    EXPECT_EQ(Lines.Count(), 0);
    EXPECT_EQ(B.Head().Djh, QString());
    EXPECT_EQ(B.Head().Chbm, QString());
    EXPECT_EQ(B.Head().Dhrq, FixtureToday); // kept
    EXPECT_EQ(B.Context().BillNo, FixtureBill(5));
}

TEST_F(BillBrowseTest, ConfirmUnderOwnBillControl)
{
    // With own-bill control on, the operator may not act on another maker's bill, and the refusal
    // comes before any question.
    Info.Ddbrkz = true; // the pending bill's maker is 0001, the operator 0002
    TBillBrowse& B = Open(TBrowseKind::Confirm);
    ASSERT_TRUE(B.Navigate(TBrowseMove::Last).Loaded);
    TBrowseResult R = B.ConfirmBill(Answer(true));
    EXPECT_EQ(R.Status, TBrowseStatus::Refused);
    EXPECT_EQ(R.Box.Text, QStringLiteral("订单本人控制下不能操作非本人单据!"));
    EXPECT_EQ(R.Box.Caption, QStringLiteral("警告"));
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(State(FixtureBill(1)), QStringLiteral("0"));

    Info.Ddbrkz = false;
    // Declining the question leaves the bill pending and returns Unchanged.
    EXPECT_EQ(B.ConfirmBill(Answer(false)).Status, TBrowseStatus::Unchanged);
    EXPECT_EQ(State(FixtureBill(1)), QStringLiteral("0"));
    EXPECT_EQ(Asked, QStringList{QStringLiteral("你确定要确认吗？|提问|%1").arg(MB_YESNO | MB_ICONQUESTION)});

    R = B.ConfirmBill(Answer(true));
    EXPECT_TRUE(R.Ok());
    EXPECT_TRUE(R.Cleared);
    EXPECT_EQ(R.Box.Text, QStringLiteral("直配订单确认成功！"));
    EXPECT_EQ(R.Box.Caption, QStringLiteral("信息"));
    EXPECT_EQ(State(FixtureBill(1)), QStringLiteral("1"));
    // The confirmer's code and name are concatenated in SQL, so 0002 followed by the operator's
    // name proves both were stored.
    EXPECT_EQ(Scalar(QStringLiteral("select f_qrrbm||f_qrrmc from tbspddzb where f_djh=?"),
                     {FixtureBill(1)}),
              QStringLiteral("0002张三"));
    // A successful confirm clears the browse instead of moving to another bill.
    EXPECT_EQ(B.Context().BillNo, QString());
    EXPECT_EQ(Lines.Count(), 0);
    // No further pending bill; with nothing current the button does nothing.
    EXPECT_EQ(B.Navigate(TBrowseMove::Next).Box.Text, QStringLiteral("已是末张直配订单!"));
    // With no current bill the confirm does nothing and reports Unchanged.
    EXPECT_EQ(B.ConfirmBill(Answer(true)).Status, TBrowseStatus::Unchanged);
}

TEST_F(BillBrowseTest, SuspendAndTerminateWithTheNote)
{
    Info.Ddbrkz = true;
    // Making the operator the maker lets the actions pass own-bill control.
    Info.Zybm = QStringLiteral("0001"); // the maker of every fixture bill
    Info.Zymc = QStringLiteral("管理员");
    TBillBrowse& B = Open(TBrowseKind::Over);
    ASSERT_TRUE(B.Navigate(TBrowseMove::First).Loaded);
    // The spaces are trimmed before the note is stored, as the concatenated row below shows.
    B.SetSuspendNote(QStringLiteral(" 缺货 "));
    const TBrowseResult S = B.SuspendBill(Answer(true));
    ASSERT_TRUE(S.Ok());
    EXPECT_EQ(S.Box.Text, QStringLiteral("直配订单中止成功！"));
    EXPECT_EQ(Scalar(QStringLiteral("select f_ddzt||f_zzrbm||f_zzbz from tbspddzb where f_djh=?"),
                     {FixtureBill(2)}),
              QStringLiteral("30001缺货"));
    EXPECT_EQ(B.SuspendNote(), QString());

    // The next confirmed bill; the host refuses once its state has moved on meanwhile.
    ASSERT_TRUE(B.Navigate(TBrowseMove::Next).Loaded);
    EXPECT_EQ(B.Context().BillNo, FixtureBill(5));
    // The row's state is changed behind the browse to simulate another user acting meanwhile.
    Host->Db().Run(QStringLiteral("update tbspddzb set f_ddzt='2' where f_djh=?"), {FixtureBill(5)});
    TBrowseResult T = B.TerminateBill(Answer(true));
    // The host rejects the terminate because the bill is no longer in the state it expects, and
    // the browse keeps the bill and its lines.
    EXPECT_EQ(T.Status, TBrowseStatus::Refused);
    EXPECT_EQ(T.Box.Caption, QStringLiteral("错误"));
    EXPECT_TRUE(T.Box.Text.contains(FixtureBill(5)));
    EXPECT_EQ(B.Context().BillNo, FixtureBill(5));
    EXPECT_EQ(Lines.Count(), 2);

    Host->Db().Run(QStringLiteral("update tbspddzb set f_ddzt='1' where f_djh=?"), {FixtureBill(5)});
    T = B.TerminateBill(Answer(true));
    ASSERT_TRUE(T.Ok());
    EXPECT_EQ(T.Box.Text, QStringLiteral("直配订单终止成功！"));
    EXPECT_EQ(State(FixtureBill(5)), QStringLiteral("2"));
    // The three questions come from the suspend, the rejected terminate and the successful one, so
    // the question is asked before the host refuses.
    EXPECT_EQ(Asked.size(), 3);
    EXPECT_TRUE(Asked[1].startsWith(QStringLiteral("你确认要终止吗？|提问|")));
}

TEST_F(BillBrowseTest, DeleteOnTheChangeScreen)
{
    Info.Ddbrkz = true;
    TBillBrowse& B = Open(TBrowseKind::Change);
    ASSERT_TRUE(B.Navigate(TBrowseMove::Last).Loaded);
    // Delete is also subject to own-bill control.
    EXPECT_EQ(B.DeleteBill(Answer(true)).Box.Text,
              QStringLiteral("订单本人控制下不能操作非本人单据!"));

    Info.Ddbrkz = false;
    EXPECT_EQ(B.DeleteBill(Answer(false)).Status, TBrowseStatus::Unchanged);
    // The delete question defaults to its second button.
    EXPECT_EQ(Asked, QStringList{QStringLiteral("确认要删除 202601000001 直配订单吗?|询问|%1")
                                     .arg(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)});
    // An empty supplier refuses the delete and names the supplier edit box as the focus.
    B.SetSupplier(QString(), QString());
    TBrowseResult R = B.DeleteBill(Answer(true));
    EXPECT_EQ(R.Box.Text, QStringLiteral("供应商编码不能为空!"));
    EXPECT_EQ(R.Box.Focus, QStringLiteral("edtchbmbm"));
    B.SetSupplier(QStringLiteral("01"), QStringLiteral("华北食品有限公司"));
    EXPECT_TRUE(B.DeleteBill(Answer(true)).Ok());
    // A successful delete removes both the lines and the head row of bill 1.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from tbspddcb where f_djh=?"), {FixtureBill(1)}),
              QStringLiteral("0"));
    EXPECT_EQ(State(FixtureBill(1)), QString());
}

} // namespace
