// The batch screen driven as a user on the fixture host: the operation and its list, ticking,
// the run with a refusal or a failing host in the middle, and the database afterwards.
#include "ReviewTestSide.h"

#include "grids/AdvDBEh.h"
#include "platform/data/ADODataSet.h"
#include "platform/widgets/FlatControls.h"
#include "review/UnitOrdanixSomeAffirm.h"

#include <QAction>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Probe screen whose ShowOrder override records each request in the shared Shown list, so a double
// click can be checked without opening an order viewer.
class TSomeAffirmProbe : public TFrmOrdanixSomeAffirm {
public:
    using TFrmOrdanixSomeAffirm::TFrmOrdanixSomeAffirm;
    // A static member shared by every probe. SetUp clears it so requests from one test never reach
    // the next.
    static inline QList<TOrderViewerRequest> Shown;

protected:
    void ShowOrder(const TOrderViewerRequest& Request) override { Shown << Request; }
};

// A copy of the fixture's pending order 202601000001 under another bill number.
void CopyPendingOrder(TReviewSide& Side, const QString& Bill)
{
    // Each of the two tables gets the same four steps: copy the rows of 202601000001 into t_copy,
    // renumber them, insert them back, and drop t_copy. The drop lets the second pass create
    // t_copy again.
    for (const char* Table : {"tbspddzb", "tbspddcb"}) {
        const QString T = QString::fromLatin1(Table);
        Side.Run("create temp table t_copy as select * from " + T + " where f_djh='202601000001'");
        Side.Run("update t_copy set f_djh=?", {Bill});
        Side.Run("insert into " + T + " select * from t_copy");
        Side.Run("drop table t_copy");
    }
}

// The operations the screen ran on the host: each number with its Params text.
QList<QPair<int, QString>> Updates(TReviewSide& Side)
{
    QList<QPair<int, QString>> Out;
    // Reads the fixture host's log of RunUpdateFunction calls in the order they were made, so a
    // test can see which bills were sent and stop counting where the run stopped.
    for (const THostCall& Call : Side.Host->CallsOf(QStringLiteral("RunUpdateFunction")))
        Out.append({Call.FuncNo, Call.ParamsIn.toString()});
    return Out;
}

class SomeAffirmTest : public ::testing::Test {
protected:
    // Removing the screen ini before and after each test keeps a layout saved by one test out of
    // the next.
    void SetUp() override
    {
        RemoveScreenIni();
        TSomeAffirmProbe::Shown.clear();
    }
    void TearDown() override { RemoveScreenIni(); }

    TSomeAffirmProbe* Open(TReviewSide& Side)
    {
        TSomeAffirmProbe* Screen = Side.Open<TSomeAffirmProbe>();
        // Flush lets the events queued while opening settle before the test acts on the screen.
        Flush();
        return Screen;
    }

    // F2 on the grid opens the conditions dialog, which is filled with no conditions. Done fails
    // the test if that dialog never came.
    static void Search(TFrmOrdanixSomeAffirm& Screen)
    {
        TDialogAnswerer Answerer;
        Answerer.Do(FillConditions({}));
        KeyTo(Screen.dgdView, Qt::Key_F2);
        EXPECT_TRUE(Answerer.Done());
    }

    static QString Footer(TFrmOrdanixSomeAffirm& Screen)
    {
        // The f_djh column's footer carries the row count, e.g. "合计:3条" for three rows.
        return Screen.dgdView->Columns().FindColumnByName("f_djh")->FooterText();
    }

    static int Column(TFrmOrdanixSomeAffirm& Screen, const char* Name)
    {
        return Screen.dgdView->Columns().FindColumnByName(Name)->Index();
    }

    static QString State(TReviewSide& Side, const QString& Bill)
    {
        return Side.Scalar("select f_ddzt from tbspddzb where f_djh=?", {Bill});
    }
};

} // namespace

// Three pending bills are all ticked, then the middle one is set to state 1 behind the screen's
// back. The run confirms the first bill, is refused on the second and never sends the third. Only
// the confirmed row leaves the list, and the other two stay ticked.
TEST_F(SomeAffirmTest, ARunStopsAtTheFirstRefusalAndKeepsTheRestTicked)
{
    TReviewSide Side;
    CopyPendingOrder(Side, "202601000011");
    CopyPendingOrder(Side, "202601000012");
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    ASSERT_NE(Screen, nullptr);
    EXPECT_TRUE(Screen->RdoAffirm->Checked());
    // Opening the screen runs the screen-open query and no other query before a search.
    EXPECT_EQ(Side.Host->FuncNosOf(QStringLiteral("RunQueryFunction")), QList<int>{qfQueryScreenOpen});
    Search(*Screen);
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_djh"),
              QStringList({"202601000001", "202601000011", "202601000012"}));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_cz"), QStringList({"0", "0", "0"}));
    EXPECT_EQ(Footer(*Screen), "合计:3条");

    // N1 ticks every row, turning each f_cz from 0 to 1.
    Screen->N1->trigger();
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_cz"), QStringList({"1", "1", "1"}));
    // Someone else confirms the middle order meanwhile: the host refuses it.
    Side.Run("update tbspddzb set f_ddzt='1' where f_djh='202601000011'");

    TDialogAnswerer Answerer;
    // The answers are used in order: yes to the confirmation question, then OK to the error shown
    // on the refusal.
    Answerer.PressButton("btnYes").PressButton("btnOK");
    Click(Screen->btnoperate);
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[0].Caption, "提问");
    EXPECT_EQ(Answerer.Seen()[0].Text, "你确定要成批确  认吗？");
    EXPECT_EQ(Answerer.Seen()[1].Caption, "错误");

    // Two calls are expected: the accepted one for 202601000001 and the refused one for
    // 202601000011.
    ASSERT_EQ(Updates(Side).size(), 2);
    EXPECT_EQ(Updates(Side)[0],
              qMakePair(int(ufConfirmBill), QStringLiteral("01\t2\t202601000001\t0001\t管理员")));
    EXPECT_EQ(Updates(Side)[1].second, "01\t2\t202601000011\t0001\t管理员");
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_djh"), QStringList({"202601000011", "202601000012"}));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_cz"), QStringList({"1", "1"}));
    EXPECT_EQ(Footer(*Screen), "合计:2条");
    // No override cursor may remain once the run has stopped on an error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(State(Side, "202601000001"), "1");
    EXPECT_EQ(Side.Scalar("select f_qrrbm from tbspddzb where f_djh='202601000001'"), "0001");
    EXPECT_EQ(State(Side, "202601000012"), "0");
}

// Rdostop switches the button to 中止 with image 9. With only the second row ticked, one suspend
// call is sent, carrying the note 成批中止. That bill goes to state 3 and the unticked one stays at 1.
TEST_F(SomeAffirmTest, SuspendingSendsTheBatchNoteForTheTickedRowsOnly)
{
    TReviewSide Side;
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    Click(Screen->Rdostop);
    EXPECT_EQ(Screen->btnoperate->Caption(), "中止");
    EXPECT_EQ(Screen->btnoperate->ImageIndex(), 9);
    Search(*Screen);
    ASSERT_EQ(ColumnTexts(*Screen->dgdView, "f_djh"), QStringList({"202601000002", "202601000005"}));

    ClickCell(*Screen->dgdView, 1, Column(*Screen, "f_cz"));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_cz"), QStringList({"0", "1"}));
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnYes");
    Click(Screen->btnoperate);
    EXPECT_EQ(Answerer.Text(), "你确定要成批中止吗？");
    ASSERT_EQ(Updates(Side).size(), 1);
    EXPECT_EQ(Updates(Side)[0],
              qMakePair(int(ufSuspendBill), QStringLiteral("01\t2\t202601000005\t0001\t管理员\t成批中止")));
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_djh"), QStringList({"202601000002"}));
    EXPECT_EQ(Footer(*Screen), "合计:1条");
    EXPECT_EQ(State(Side, "202601000005"), "3");
    EXPECT_EQ(Side.Scalar("select f_zzbz from tbspddzb where f_djh='202601000005'"), "成批中止");
    EXPECT_EQ(State(Side, "202601000002"), "1");
}

TEST_F(SomeAffirmTest, NothingIsSentWithoutTicksOrWhenTheQuestionIsAnsweredNo)
{
    TReviewSide Side;
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    {
        TDialogAnswerer Answerer(300);
        Answerer.PressButton("btnYes");
        // Before any search, pressing the button must raise no dialog, so nothing is answered.
        Click(Screen->btnoperate); // no list yet
        EXPECT_EQ(Answerer.Answered(), 0);
    }
    Search(*Screen);
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton("btnYes");
        Click(Screen->btnoperate);
    }
    // N2 after N1 clears every tick. Ticking again with N1 and then pressing Escape declines the
    // question, so no update reaches the host and the single row stays.
    Screen->N1->trigger();
    Screen->N2->trigger();
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_cz"), QStringList({"0"}));
    Screen->N1->trigger();
    {
        TDialogAnswerer Answerer;
        Answerer.PressKey(Qt::Key_Escape);
        Click(Screen->btnoperate);
    }
    EXPECT_TRUE(Updates(Side).isEmpty());
    EXPECT_EQ(Screen->cdspass->RecordCount(), 1);
}

TEST_F(SomeAffirmTest, OnlyTheTickCanBeEdited)
{
    TReviewSide Side;
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    Search(*Screen);
    TAdvDBGridEh& Grid = *Screen->dgdView;
    // Each column must be editable exactly when its field is f_cz. The field name is printed on a
    // failure.
    for (int c = 0; c < Grid.Columns().Count(); ++c)
        EXPECT_EQ(Grid.CanEditColumn(c), Grid.Columns()[c]->FieldName() == "f_cz")
            << Grid.Columns()[c]->FieldName().toStdString();
    // Typing into a bill number cell changes nothing.
    ClickCell(Grid, 0, Column(*Screen, "f_djh"));
    // A digit typed into a bill number cell must leave the text unchanged.
    KeyTo(&Grid, Qt::Key_9);
    EXPECT_EQ(ColumnTexts(Grid, "f_djh"), QStringList({"202601000001"}));
    // The tick answers the mouse and the space bar.
    ClickCell(Grid, 0, Column(*Screen, "f_cz"));
    EXPECT_EQ(ColumnTexts(Grid, "f_cz"), QStringList({"1"}));
    // The space bar toggles the tick back, from 1 to 0.
    KeyTo(&Grid, Qt::Key_Space);
    EXPECT_EQ(ColumnTexts(Grid, "f_cz"), QStringList({"0"}));
}

TEST_F(SomeAffirmTest, AFailingHostEndsTheRunWithTheCursorBackAndTheFooterRight)
{
    TReviewSide Side;
    CopyPendingOrder(Side, "202601000011");
    CopyPendingOrder(Side, "202601000012");
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    Search(*Screen);
    Screen->N1->trigger();
    // The second operation fails at the host.
    Side.Host->OnUpdate(ufConfirmBill, THostAnswer::Beneath().Once());
    Side.Host->OnUpdate(ufConfirmBill, THostAnswer::Raise(QStringLiteral("主机调用失败")).Once());
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnYes").PressButton("btnOK");
    Click(Screen->btnoperate);
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Caption, "错误");
    // The error dialog shows the text of the exception raised by the host.
    EXPECT_EQ(Answerer.Seen()[1].Text, "主机调用失败");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ColumnTexts(*Screen->dgdView, "f_djh"), QStringList({"202601000011", "202601000012"}));
    EXPECT_EQ(Footer(*Screen), "合计:2条");
    EXPECT_EQ(State(Side, "202601000001"), "1");
    EXPECT_EQ(State(Side, "202601000011"), "0");
}

// Switching between Rdoend and Rdostop keeps the two rows found. Switching to RdoAffirm leaves the
// data set open with no rows, and the footer reads "合计:0条".
TEST_F(SomeAffirmTest, ChoosingTheOtherStatesOperationEmptiesTheList)
{
    TReviewSide Side;
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    Click(Screen->Rdoend);
    EXPECT_EQ(Screen->btnoperate->Caption(), "终止");
    Search(*Screen);
    // A search under Rdoend records state 1 as the state searched for.
    EXPECT_EQ(UnitOrdanixSomeAffirm::SearchedState, 1);
    ASSERT_EQ(Screen->cdspass->RecordCount(), 2);
    Click(Screen->Rdostop);
    EXPECT_EQ(Screen->cdspass->RecordCount(), 2);
    EXPECT_EQ(Footer(*Screen), "合计:2条");
    Click(Screen->RdoAffirm);
    EXPECT_EQ(Screen->btnoperate->Caption(), "确认");
    EXPECT_TRUE(Screen->cdspass->Active());
    EXPECT_EQ(Screen->cdspass->RecordCount(), 0);
    EXPECT_EQ(Footer(*Screen), "合计:0条");
}

// The request's Period comes from the bill's own month: bill 202512000001, found from 1 December
// 2025, is opened with period 202512.
TEST_F(SomeAffirmTest, DoubleClickOpensTheOrderOfItsOwnMonth)
{
    TReviewSide Side;
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    Click(Screen->Rdoend);
    Screen->edtrzrq_b->SetDate(QDate(2025, 12, 1));
    Search(*Screen);
    ASSERT_EQ(ColumnTexts(*Screen->dgdView, "f_djh").first(), "202512000001");
    DoubleClickCell(*Screen->dgdView, 0, Column(*Screen, "f_djh"));
    ASSERT_EQ(TSomeAffirmProbe::Shown.size(), 1);
    EXPECT_EQ(TSomeAffirmProbe::Shown[0].Period, "202512");
    EXPECT_EQ(TSomeAffirmProbe::Shown[0].BillNo, "202512000001");
    EXPECT_EQ(TSomeAffirmProbe::Shown[0].DeptCode, "01");
}

// With ddbrkz set to 1, operator 0002's search adds a condition on f_zdrbm='0002'. The fixture has
// no such orders, so the list stays empty.
TEST_F(SomeAffirmTest, OwnBillControlListsOnlyTheOperatorsOrders)
{
    TReviewSide Side;
    Side.Run("insert into tbSysMsg(f_csmc,f_csz) values('ddbrkz','1')");
    TFrmOrdanixSomeAffirm* Screen = Side.Open<TSomeAffirmProbe>(QStringLiteral("0002"));
    Flush();
    Search(*Screen);
    EXPECT_TRUE(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).last().contains("and zb.f_zdrbm='0002' "));
    EXPECT_EQ(Screen->cdspass->RecordCount(), 0);
}

// Under the database kind DB9, Search shows a refusal message. No statement is opened and no query
// start is counted.
TEST_F(SomeAffirmTest, AnotherDatabaseKindIsRefusedWithoutSendingAStatement)
{
    TReviewSide Side(QStringLiteral("DB9"));
    TFrmOrdanixSomeAffirm* Screen = Open(Side);
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnOK");
    Click(Screen->btnSearch);
    EXPECT_EQ(Answerer.Text(), "不支持的数据库类型！");
    EXPECT_TRUE(Side.Host->SqlOf(QStringLiteral("OpenRecordset")).isEmpty());
    EXPECT_EQ(Side.Window->QueryStarts, 0);
}
