// The viewer (embedded and as the modal display of one bill), the confirm screen and the
// terminate/suspend screen on the SQLite host over the test fixture: what they show, the keys and
// buttons, the boxes, and the database after each action.
#include "ReviewTestFixture.h"

#include "entry/UnitOrdanixInput.h"
#include "platform/win/EventGuard.h"
#include "review/OrderViewerLink.h"
#include "review/UnitOrdanixAffirm.h"
#include "review/UnitOrdanixOver.h"
#include "review/UnitOrdanixSearch.h"

#include <QLineEdit>

namespace {

using C = TOrderCol;

const QString FirstText = QStringLiteral("已是首张直配订单!");
const QString LastText = QStringLiteral("已是末张直配订单!");

// Types Text into the number box and confirms it.
std::function<void(QWidget*)> TypeNumber(const QString& Text)
{
    return [Text](QWidget* Box) {
        Box->findChild<QLineEdit*>(QStringLiteral("Edit"))->setText(Text);
        Box->findChild<QAbstractButton*>(QStringLiteral("btnOK"))->click();
    };
}

} // namespace

TEST_F(TReviewScreenTest, ViewerShowsTheLastBillOfItsStateAndNavigatesToBothEnds)
{
    auto* S = Open<TFrmOrdanixSearch>();
    ASSERT_TRUE(S);
    ASSERT_FALSE(S->StartFailed);
    // DDType defaults to "1": the last confirmed bill, a pack line and a return line.
    EXPECT_EQ(S->cmbzt->ItemIndex(), 1);
    EXPECT_EQ(S->edtdjh->Text(), FixtureBill(5));
    EXPECT_EQ(S->edtrhbmbm->Text(), "0301");
    EXPECT_EQ(S->edtchbmmc->Text(), "华北食品有限公司");
    EXPECT_EQ(S->edtddrq->Text(), "2026-01-15");
    EXPECT_EQ(S->edtqrr->Text(), "管理员");
    const TAdvColumnGridEx& G = *S->sgdInput;
    EXPECT_EQ(G.ColCount(), 23);
    EXPECT_EQ(G.RowCount(), 32);
    EXPECT_EQ(G.Cells(S->Col(C::Packs), 1), "3.00"); // 72 in packs of 24
    EXPECT_EQ(G.Cells(S->Col(C::Loose), 1), "0.00");
    EXPECT_EQ(G.Cells(S->Col(C::Lxsl), 1), "30.00"); // fulfilled
    EXPECT_EQ(G.Cells(S->Col(C::Packs), 2), "0.00");
    EXPECT_EQ(G.Cells(S->Col(C::Loose), 2), "-5.00");
    EXPECT_EQ(G.Cells(S->Col(C::Thyybm), 2), "0001"); // return reason
    EXPECT_EQ(S->edthjsl_->Text(), "72.00");
    EXPECT_EQ(S->edtwszhjj_->Text(), "1.2000");
    EXPECT_FALSE(S->btnzzbz->isVisible());

    // F10 to the first confirmed bill, with a gift line.
    Key(Qt::Key_F10);
    EXPECT_EQ(S->edtdjh->Text(), FixtureBill(2));
    EXPECT_EQ(G.Colors(0, 2), GiftColor);
    EXPECT_EQ(G.Colors(0, 1), S->RowColor);
    EXPECT_EQ(G.Cells(S->Col(C::Dhdj), 2), "0.0000");
    EXPECT_EQ(G.Cells(S->Col(C::Dhhsje), 2), "0.00");
    EXPECT_EQ(G.Cells(S->Col(C::Dhje), 1), "28.80");

    struct TEnd {
        int Key;
        QString Text;
        QString Stays;
    };
    for (const TEnd& E : {TEnd{Qt::Key_F10, FirstText, FixtureBill(2)},
                          TEnd{Qt::Key_F12, QString(), FixtureBill(5)},
                          TEnd{Qt::Key_F11, LastText, FixtureBill(5)},
                          TEnd{Qt::Key_F9, QString(), FixtureBill(2)}}) {
        TDialogAnswerer Answerer;
        if (!E.Text.isEmpty())
            Answerer.PressButton(QStringLiteral("btnOK"));
        Key(E.Key);
        EXPECT_EQ(Answerer.Text(), E.Text);
        if (!E.Text.isEmpty()) {
            EXPECT_EQ(Answerer.Caption(), "提示");
        }
        EXPECT_EQ(S->edtdjh->Text(), E.Stays);
    }
}

TEST_F(TReviewScreenTest, ViewerSearchesByNumberAndFollowsTheStateList)
{
    auto* S = Open<TFrmOrdanixSearch>();
    ASSERT_TRUE(S && !S->StartFailed);
    {
        // A short number is padded and refused by the host: its lines, the bill stays.
        TDialogAnswerer Answerer;
        Answerer.Do(TypeNumber(QStringLiteral("2"))).PressButton(QStringLiteral("btnOK"));
        S->btnBillNo->click();
        ASSERT_EQ(Answerer.Answered(), 2);
        EXPECT_EQ(Answerer.Seen()[1].Caption, "错误");
        EXPECT_EQ(Answerer.Seen()[1].Text, "没有找到该直配订单: 000000000002");
        EXPECT_EQ(S->edtdjh->Text(), FixtureBill(5));
    }
    {
        TDialogAnswerer Answerer;
        Answerer.Do(TypeNumber(FixtureBill(2)));
        S->btnBillNo->click();
        EXPECT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(S->edtdjh->Text(), FixtureBill(2));
        EXPECT_EQ(S->Lines.Count(), 2);
    }

    // The suspended state: the last suspended bill with its note.
    S->cmbzt->setCurrentIndex(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(S->edtdjh->Text(), FixtureBill(4));
    EXPECT_EQ(S->edtzzr->Text(), "管理员");
    ASSERT_TRUE(S->btnzzbz->isVisible());
    Activate();
    S->btnzzbz->click();
    ASSERT_TRUE(S->pnlzzbzInput->isVisible());
    EXPECT_EQ(S->edtzzbz->Text(), "缺货中止");
    EXPECT_EQ(QApplication::focusWidget(), S->edtzzbz);
    // Esc in the note closes the note, not the screen.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(S->pnlzzbzInput->isVisible());
    ASSERT_TRUE(Screen);
    EXPECT_TRUE(S->isVisible());

    // Pending: the note button goes.
    S->cmbzt->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(S->edtdjh->Text(), FixtureBill(1));
    EXPECT_FALSE(S->btnzzbz->isVisible());

    // Esc anywhere else closes the viewer; it keeps the state for the next one.
    S->sgdInput->setFocus();
    Key(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Screen);
    EXPECT_EQ(ReadIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("HeadOrdanixSearch"),
                      QStringLiteral("DDType"), QString(), QString()),
              "0");
}

TEST_F(TReviewScreenTest, PricesShowOnlyWithTheRight)
{
    SetParam("jjkz", "1");
    // 0001 holds right 9001, 0002 does not.
    for (const auto& [Operator, Visible] : {std::pair{"0001", true}, std::pair{"0002", false}}) {
        SCOPED_TRACE(Operator);
        auto* S = Open<TFrmOrdanixSearch>(QLatin1String(Operator));
        ASSERT_TRUE(S && !S->StartFailed);
        for (int C : {14, 15, 16, 17})
            EXPECT_EQ(ColumnVisible(S->sgdInput->Columns()[C]), Visible);
        EXPECT_EQ(S->edtwszhjj_->Text(), Visible ? "1.2000" : "*.****");
        EXPECT_EQ(S->edthszhjj_->Text(), Visible ? "1.36" : "*.**");
        S->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TReviewScreenTest, ModalDisplayShowsOneBillAndClosesSilentlyOnARefusedLoad)
{
    HostIntf = Host.get();
    QWidget Caller;
    {
        auto F = TFrmOrdanixSearch::CreateForBill(&Caller, FixturePeriod, FixtureBill(2),
                                                  QStringLiteral("01"), QStringLiteral("0001"),
                                                  HostIntf);
        ASSERT_FALSE(F->StartFailed);
        EXPECT_TRUE(F->isWindow());
        EXPECT_EQ(F->windowTitle(), "直配订单显示");
        EXPECT_EQ(F->size(), QSize(744, 470));
        EXPECT_EQ(F->edtdjh->Text(), FixtureBill(2));
        // Browsing within the bill's state: the next confirmed bill of department 01.
        F->btnNext->click();
        EXPECT_EQ(F->edtdjh->Text(), FixtureBill(5));
        QTimer::singleShot(0, F.get(), [&F] { F->close(); });
        F->exec();
        EXPECT_FALSE(F->isVisible());
    }
    EXPECT_EQ(ReadIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("HeadOrdanixSearch"),
                      QStringLiteral("DDType"), QString(), QString()),
              "1");

    {
        // As a list screen opens it for a row.
        TDialogAnswerer Answerer;
        Answerer.Do([](QWidget* Display) { Display->close(); });
        OpenOrderViewer(&Caller, {QStringLiteral("0001"), QStringLiteral("01"), FixtureBill(4),
                                  FixturePeriod});
        ASSERT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Answerer.Caption(), "直配订单显示");
        EXPECT_EQ(Answerer.Seen()[0].ObjectName, "FrmOrdanixSearch");
    }

    // An unknown bill, or one whose valid-until date is no day: no box, and the display closes
    // as soon as it is shown.
    Host->Db().Run(QStringLiteral("update tbspddzb set f_yxrq='20261301' where f_djh=?"),
                   {FixtureBill(3)});
    for (const QString& Bill : {QStringLiteral("202601000099"), FixtureBill(3)}) {
        auto F = TFrmOrdanixSearch::CreateForBill(&Caller, FixturePeriod, Bill, QStringLiteral("01"),
                                                  QStringLiteral("0001"), HostIntf);
        EXPECT_TRUE(F->StartFailed);
        TDialogAnswerer Answerer;
        F->exec();
        EXPECT_EQ(Answerer.Answered(), 0);
        EXPECT_FALSE(F->isVisible());
    }
}

TEST_F(TReviewScreenTest, ConfirmUnderTheOwnBillControlThenShowsTheNextPendingBill)
{
    SetState(FixtureBill(3), "0"); // two pending bills: 000001 and 000003
    SetParam("ddbrkz", "1");
    auto* S = Open<TFrmOrdanixAffirm>(QStringLiteral("0002")); // the bills are 0001's
    ASSERT_TRUE(S && !S->StartFailed);
    EXPECT_EQ(S->sgdInput->ColCount(), 22);
    EXPECT_EQ(S->edtdjh->Text(), FixtureBill(3));
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        S->btnOk->click();
        EXPECT_EQ(Answerer.Text(), "订单本人控制下不能操作非本人单据!");
        EXPECT_EQ(Answerer.Caption(), "警告");
        EXPECT_EQ(Row(FixtureBill(3), "f_ddzt"), "0");
    }
    S->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SetParam("ddbrkz", "0");
    S = Open<TFrmOrdanixAffirm>(QStringLiteral("0002"));
    ASSERT_TRUE(S && !S->StartFailed);
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnNo"));
        S->btnOk->click();
        EXPECT_EQ(Answerer.Text(), "你确定要确认吗？");
        EXPECT_EQ(Row(FixtureBill(3), "f_ddzt"), "0");
    }
    {
        // Confirmed; the next pending bill the host names is shown.
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        S->btnOk->click();
        ASSERT_EQ(Answerer.Answered(), 2);
        EXPECT_EQ(Answerer.Seen()[1].Text, "直配订单确认成功！");
        EXPECT_EQ(Answerer.Seen()[1].Caption, "信息");
        EXPECT_EQ(Row(FixtureBill(3), "f_ddzt||f_qrrbm"), "10002");
        EXPECT_EQ(S->edtdjh->Text(), FixtureBill(1));
    }
    {
        // The last one: afterwards the screen stays open and empty.
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes"))
            .PressButton(QStringLiteral("btnOK"))
            .PressButton(QStringLiteral("btnOK"));
        S->btnOk->click();
        ASSERT_EQ(Answerer.Answered(), 3);
        EXPECT_EQ(Answerer.Seen()[2].Text, LastText);
        EXPECT_EQ(Row(FixtureBill(1), "f_ddzt"), "1");
        EXPECT_EQ(S->edtdjh->Text(), "");
        EXPECT_EQ(S->Lines.Count(), 0);
        EXPECT_EQ(S->sgdInput->Cells(S->Col(C::Spbm), 1), "");
        EXPECT_TRUE(S->isVisible());
    }
    S->btnOk->click(); // nothing to confirm: no box
    S->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // No pending bill left: the box, and the screen closes when shown.
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    S = Open<TFrmOrdanixAffirm>();
    EXPECT_EQ(Answerer.Text(), LastText);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Screen);
}

TEST_F(TReviewScreenTest, TerminateAndSuspendWithTheNoteAndTheHostsRefusal)
{
    SetParam("ddbrkz", "1");
    auto* S = Open<TFrmOrdanixOver>(QStringLiteral("0002"));
    ASSERT_TRUE(S && !S->StartFailed);
    EXPECT_EQ(S->sgdInput->Columns()[6]->Header(), "尺码编码");
    EXPECT_EQ(S->edtdjh->Text(), FixtureBill(5));
    for (TFlatButton* B : {S->btnend, S->btnstop}) {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        B->click();
        EXPECT_EQ(Answerer.Text(), "订单本人控制下不能操作非本人单据!");
    }
    EXPECT_EQ(Row(FixtureBill(5), "f_ddzt"), "1");
    S->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SetParam("ddbrkz", "0");
    S = Open<TFrmOrdanixOver>(QStringLiteral("0002"));
    ASSERT_TRUE(S && !S->StartFailed);

    // A note typed and left by a click is dropped; one typed and Enter is kept; Esc keeps it.
    Activate();
    S->btnzzbz->click();
    S->edtzzbz->setText(QStringLiteral("丢弃"));
    S->sgdInput->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(S->pnlzzbzInput->isVisible());
    S->btnzzbz->click();
    EXPECT_EQ(S->edtzzbz->Text(), "");
    S->edtzzbz->setText(QStringLiteral(" 缺货 "));
    Key(Qt::Key_Return);
    EXPECT_FALSE(S->pnlzzbzInput->isVisible());
    S->btnzzbz->click();
    EXPECT_EQ(S->edtzzbz->Text(), "缺货");
    S->edtzzbz->setText(QStringLiteral("改了"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(S->pnlzzbzInput->isVisible());
    ASSERT_TRUE(Screen);
    EXPECT_EQ(S->Browse()->SuspendNote(), "缺货");

    {
        // Suspended with the note; on to the next confirmed bill.
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        S->btnstop->click();
        ASSERT_EQ(Answerer.Answered(), 2);
        EXPECT_EQ(Answerer.Seen()[0].Text, "你确认要中止吗？");
        EXPECT_EQ(Answerer.Seen()[1].Text, "直配订单中止成功！");
        EXPECT_EQ(Row(FixtureBill(5), "f_ddzt||f_zzrbm||f_zzbz"), "30002缺货");
        EXPECT_EQ(S->edtdjh->Text(), FixtureBill(2));
    }
    {
        // Terminated behind the screen's back: the host refuses, its lines show, the bill stays.
        SetState(FixtureBill(2), "2");
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        S->btnend->click();
        ASSERT_EQ(Answerer.Answered(), 2);
        EXPECT_EQ(Answerer.Seen()[1].Caption, "错误");
        EXPECT_TRUE(Answerer.Seen()[1].Text.contains(FixtureBill(2)));
        EXPECT_EQ(S->edtdjh->Text(), FixtureBill(2));
        EXPECT_EQ(S->Lines.Count(), 2);
    }
    {
        SetState(FixtureBill(2), "1");
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes"))
            .PressButton(QStringLiteral("btnOK"))
            .PressButton(QStringLiteral("btnOK"));
        S->btnend->click();
        ASSERT_EQ(Answerer.Answered(), 3);
        EXPECT_EQ(Answerer.Seen()[0].Text, "你确认要终止吗？");
        EXPECT_EQ(Answerer.Seen()[1].Text, "直配订单终止成功！");
        EXPECT_EQ(Answerer.Seen()[2].Text, LastText);
        EXPECT_EQ(Row(FixtureBill(2), "f_ddzt||f_zzrbm||f_zzbz"), "20002");
        EXPECT_EQ(S->edtdjh->Text(), "");
    }
}

TEST_F(TReviewScreenTest, ANoteStillOpenWhenSuspendingGoesWithThatBillOnly)
{
    auto* S = Open<TFrmOrdanixOver>(QStringLiteral("0002"));
    ASSERT_TRUE(S && !S->StartFailed);
    ASSERT_EQ(S->edtdjh->Text(), FixtureBill(5));
    // F7, the note typed, then F6 straight away: no Enter in between.
    Key(Qt::Key_F7);
    ASSERT_EQ(QApplication::focusWidget(), S->edtzzbz);
    for (QChar C : QStringLiteral("缺货"))
        Key(C.unicode(), Qt::NoModifier, QString(C));
    ASSERT_EQ(S->edtzzbz->Text(), "缺货");
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_F6);
        ASSERT_EQ(Answerer.Answered(), 2);
    }
    EXPECT_EQ(Row(FixtureBill(5), "f_ddzt||f_zzbz"), "3缺货");
    EXPECT_FALSE(S->pnlzzbzInput->isVisible());
    // The next bill is suspended without a note of its own; it was the last one.
    ASSERT_EQ(S->edtdjh->Text(), FixtureBill(2));
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes"))
        .PressButton(QStringLiteral("btnOK"))
        .PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_F6);
    ASSERT_EQ(Answerer.Answered(), 3);
    EXPECT_EQ(Row(FixtureBill(2), "f_ddzt||f_zzbz"), "3");
}

TEST_F(TReviewScreenTest, ViewerPrintsTheShownBill)
{
    // Without a printer the print goes to a PDF in this folder.
    const QString Prints = Dir.filePath(QStringLiteral("prints"));
    WriteIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("Report"), QStringLiteral("PdfFolder"),
             Prints, QString());
    auto* S = Open<TFrmOrdanixSearch>();
    ASSERT_TRUE(S && !S->StartFailed);
    ASSERT_GT(S->ChkTemplate->count(), 0);
    EXPECT_EQ(S->ChkTemplate->ItemIndex(), 0);
    Key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(S->LastPrint().Status, TBillPrintStatus::Printed);
    if (!S->LastPrint().PdfFile.isEmpty()) {
        EXPECT_TRUE(S->LastPrint().PdfFile.startsWith(Prints));
        EXPECT_TRUE(QFile::exists(S->LastPrint().PdfFile));
    }
}

TEST_F(TReviewScreenTest, ViewerWithNoBillInItsStateStaysOpenEmpty)
{
    WriteIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("HeadOrdanixSearch"),
             QStringLiteral("DDType"), QStringLiteral("3"), QString());
    SetState(FixtureBill(4), "2");
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    auto* S = Open<TFrmOrdanixSearch>();
    EXPECT_EQ(Answerer.Text(), LastText);
    ASSERT_TRUE(Screen);
    EXPECT_FALSE(S->StartFailed);
    EXPECT_TRUE(S->isVisible());
    EXPECT_EQ(S->cmbzt->ItemIndex(), 3);
    EXPECT_EQ(S->edtdjh->Text(), "");
    EXPECT_EQ(S->Lines.Count(), 0);
    // The note button of the viewer needs a line under the cursor.
    S->btnzzbz->click();
    EXPECT_FALSE(S->pnlzzbzInput->isVisible());
}

namespace {

// The label a detail edit stands behind: the nearest one to its left on the same row.
const TLabel* LabelBefore(const QWidget* Edit)
{
    const TLabel* Best = nullptr;
    for (const TLabel* L : Edit->parentWidget()->findChildren<TLabel*>(Qt::FindDirectChildrenOnly))
        if (L->geometry().right() < Edit->x() && L->y() >= Edit->y() - 2 && L->y() <= Edit->geometry().bottom()
            && (!Best || L->x() > Best->x()))
            Best = L;
    return Best;
}

} // namespace

TEST_F(TReviewScreenTest, DetailPanelLabelsEveryEditWholly)
{
    const std::function<TFrmOrderFrame*()> Screens[] = {
        [this]() -> TFrmOrderFrame* { return Open<TFrmOrdanixSearch>(); },
        [this]() -> TFrmOrderFrame* { return Open<TFrmOrdanixAffirm>(); },
        [this]() -> TFrmOrderFrame* { return Open<TFrmOrdanixOver>(); },
    };
    for (const auto& OpenScreen : Screens) {
        TFrmOrderFrame* S = OpenScreen();
        ASSERT_TRUE(S && !S->StartFailed);
        SCOPED_TRACE(S->windowTitle().toStdString());
        const std::pair<TFlatEdit*, const char*> Expected[] = {
            {S->edtshow1_, "商品货号:"},  {S->edtshow2_, "商品条码:"},
            {S->edtspcd_, "商品产地:"},   {S->edtsl_, "税    率:"},
            {S->edtlsj_, "销售单价:"},    {S->edtwszhjj_, "最后进价(无税/含税):"},
            {S->edtzjbzl_, "整件包装率:"}, {S->edtbz_, "订货备注:"},
            {S->edtzdr, "制单人:"},       {S->edtggxh_, "规格型号:"},
            {S->edthjsl_, "合计数量:"}};
        for (const auto& [Edit, Text] : Expected) {
            const TLabel* L = LabelBefore(Edit);
            ASSERT_NE(L, nullptr) << Text;
            EXPECT_EQ(L->text(), QString::fromUtf8(Text));
            EXPECT_LE(L->fontMetrics().horizontalAdvance(L->text()), L->width()) << Text;
        }
        // The price with tax shares the label of the price without: nothing stands between them.
        EXPECT_EQ(LabelBefore(S->edthszhjj_), LabelBefore(S->edtwszhjj_));
        EXPECT_GT(S->edthszhjj_->x(), S->edtwszhjj_->geometry().right());
        S->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// At 1280 pixels a supplier name of twelve characters shows whole on the three browsing screens,
// the third column of the head moved along; the modal display keeps its narrow head.
TEST_F(TReviewScreenTest, TheSupplierNameShowsWholeOnAWideScreen)
{
    const QString Name = QStringLiteral("悦动饮料（浙江）有限公司");
    const std::function<TFrmOrdanixBrowse*()> Screens[] = {
        [this] { return Open<TFrmOrdanixSearch>(); },
        [this] { return Open<TFrmOrdanixAffirm>(); },
        [this] { return Open<TFrmOrdanixOver>(); },
    };
    for (const auto& OpenScreen : Screens) {
        TFrmOrdanixBrowse* S = OpenScreen();
        ASSERT_TRUE(S && !S->StartFailed);
        SCOPED_TRACE(S->windowTitle().toStdString());
        S->PanelMain->resize(1270, 700);
        QCoreApplication::processEvents();
        S->edtchbmmc->SetText(Name);
        EXPECT_LE(S->edtchbmmc->fontMetrics().horizontalAdvance(Name), S->edtchbmmc->width() - 8);
        EXPECT_LT(S->edtchbmmc->geometry().right(), S->edtdhbz->x() - 40);
        EXPECT_LT(S->pnlLeft->geometry().right(), S->pnlRight->x());
        // Narrow again: the head as the modal display has it.
        S->PanelMain->resize(744, 470);
        QCoreApplication::processEvents();
        EXPECT_EQ(S->pnlLeft->width(), 540);
        EXPECT_EQ(S->edtdhbz->x(), 448);
        S->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TReviewScreenTest, AnExceptionAtStartUpReachesTheHostUnlessTheScreenHasAMessageOfItsOwn)
{
    // A colour of the scheme that is no number raises while the screens start.
    WriteIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("ColorOption"), QStringLiteral("backcolor"),
             QStringLiteral("blue"), QString());
    const QString Raised = QStringLiteral("'blue' is not a valid integer value");
    struct TCase {
        const char* Name;
        TScreenFactory Create;
        QString Shown;  // the box the user sees
        bool ReachesHost;
    };
    const TCase Cases[] = {
        {"confirm", [](QWidget* O) -> TFrmBase* { return new TFrmOrdanixAffirm(O); }, Raised, true},
        {"terminate/suspend", [](QWidget* O) -> TFrmBase* { return new TFrmOrdanixOver(O); }, Raised, true},
        {"viewer", [](QWidget* O) -> TFrmBase* { return new TFrmOrdanixSearch(O); }, Raised, true},
        {"entry", [](QWidget* O) -> TFrmBase* { return new TFrmOrdanixInput(O); },
         QStringLiteral("直配单初始化失败！"), false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        // As the host calls an entry point: what escapes it is shown in the host's box.
        const bool Returned = GuardEvent(Panel.get(), [&] {
            OpenQuarnScreen(0, nullptr, QStringLiteral("0001"), Panel.get(), Host.get(), C.Create);
        });
        EXPECT_EQ(Returned, !C.ReachesHost);
        ASSERT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Answerer.Caption(), "错误");
        EXPECT_EQ(Answerer.Text(), C.Shown);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either way no screen is left open.
        const TFrmBase* Left = Panel->findChild<TFrmBase*>();
        EXPECT_TRUE(!Left || !Left->isVisible());
    }

    // The display of one bill closes without a word.
    HostIntf = Host.get();
    QWidget Caller;
    auto F = TFrmOrdanixSearch::CreateForBill(&Caller, FixturePeriod, FixtureBill(2), QStringLiteral("01"),
                                              QStringLiteral("0001"), HostIntf);
    EXPECT_TRUE(F->StartFailed);
    TDialogAnswerer Answerer;
    F->exec();
    EXPECT_EQ(Answerer.Answered(), 0);
}
