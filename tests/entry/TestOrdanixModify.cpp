// The change screen on the SQLite host over the test fixture, with three pending orders
// (202601000001, 000006 and 000007, each water 48 = 2 boxes of 24 and cola 10), driven by keys.
#include "EntryTestFixture.h"

#include "entry/UnitOrdanixModify.h"
#include "platform/widgets/RopWin.h"
#include "platform/data/DataPacket.h"
#include "platform/win/MessageBox.h"
#include "model/HostProtocol.h"
#include "support/fixture/HostFixture.h"
#include "support/PacketValue.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <functional>

using namespace ordercol;

namespace {

// Each test gets its own SQLite fixture file in the temporary folder, with orders 202601000006 and
// 000007 copied from 000001. So there are three pending orders, 1, 6 and 7, and the screen opens
// on 7, the last of them.
class TModifyScreenTest : public TEntryScreenTest {
protected:
    void SetUp() override
    {
        TEntryScreenTest::SetUp();
        // Any host already held is released before the fixture file is created and a new host is
        // opened on it.
        SqlHost.reset();
        const QString path = Dir.filePath(QStringLiteral("modify.db"));
        CreateHostFixture(path);
        SqlHost = OpenFixtureHost(path);
        // Both copies are made before the screen opens, so the browsing keys see the pending
        // orders in the order 1, 6, 7.
        CopyOrder(FixtureBill(6));
        CopyOrder(FixtureBill(7));
    }

    // A copy of the pending order 202601000001 under another number.
    void CopyOrder(const QString& Bill)
    {
        // The head table (the one `Lines` joins as z for the maker's code) and the line table are
        // each copied through a temp table. Every column then comes over unchanged except f_djh.
        // The temp table is dropped in each round, so the name t is free again for the second
        // table.
        for (const char* table : {"tbspddzb", "tbspddcb"}) {
            const QString t = QLatin1String(table);
            Exec(QStringLiteral("create temp table t as select * from %1 where f_djh='%2'").arg(t, FixtureBill(1)));
            Exec(QStringLiteral("update t set f_djh='%1'").arg(Bill));
            Exec(QStringLiteral("insert into %1 select * from t").arg(t));
            Exec(QStringLiteral("drop table t"));
        }
    }
    void Exec(const QString& Sql) { SqlHost->Db().Exec(Sql); }
    QString Scalar(const QString& Sql) { return SqlHost->Db().Scalar(Sql).toString(); }

    // With no host given, the screen runs on the SQLite host. `Modify` is a QPointer, so it turns
    // null once the form is deleted, which is why closing tests check `!Modify || ...`.
    void OpenModify(ICoorDisp* Host = nullptr)
    {
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        // The factory builds the change form inside the panel; "0001" is the code whose orders the
        // own-bill test treats as this operator's.
        OpenQuarnScreen(0, nullptr, QStringLiteral("0001"), Panel.get(), Host ? Host : SqlHost.get(),
                        [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixModify(Owner); });
        Modify = Panel->findChild<TFrmOrdanixModify*>();
        // `Screen` is the base fixture's pointer to the open form, and it is pointed at the same
        // form here.
        Screen = Modify.data();
        // The panel is made active and events are run so that key presses reach the screen and the
        // grid holds the focus before the first check.
        QApplication::setActiveWindow(Panel.get());
        Panel->activateWindow();
        QCoreApplication::processEvents();
    }

    // The search box answered with Text; a box that follows is answered with OK.
    void Search(const QString& Text, TDialogAnswerer& Answerer, bool Box)
    {
        // The answers are queued before the click because the search dialog and any box after it
        // are modal. The first answer types `Text` and accepts the dialog, and an OK follows only
        // when a box is expected. That makes `Answered()` 1 without a box and 2 with one.
        Answerer.Do([Text](QWidget* Dialog) {
            Dialog->findChild<TFlatEdit*>()->SetText(Text);
            static_cast<QDialog*>(Dialog)->done(1);
        });
        if (Box)
            Answerer.PressButton(QStringLiteral("btnOK"));
        Modify->btnBillNo->Click();
        QCoreApplication::processEvents();
    }
    // Gives one string per order: each stored line as line number:goods
    // code:quantity:price:amount:maker:dhbm, in line-number order and joined by spaces. The maker
    // comes from the head row, for example "0:100100001:72.0:1.2:86.4:0001:01".
    QString Lines(const QString& Bill)
    {
        return Scalar(QStringLiteral("select group_concat(f_dnxh||':'||f_spbm||':'||f_dhsl||':'||f_dhdj||':'"
                                     "||f_dhje||':'||f_zdrbm||':'||f_dhbm, ' ') from (select c.*, z.f_zdrbm "
                                     "from tbspddcb c join tbspddzb z on z.f_djh=c.f_djh where c.f_djh='%1' "
                                     "order by c.f_dnxh)")
                          .arg(Bill));
    }

    // A browsing key that loads an order anew; the question that changes would be lost is
    // answered Yes.
    void LoadDroppingChanges(int QtKey)
    {
        // The Yes is queued even when no edit is pending; the callers only rely on the order that
        // ends up loaded.
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes"));
        Key(QtKey);
    }

    // This becomes null when a save or a delete closes and deletes the form.
    QPointer<TFrmOrdanixModify> Modify;
};

TEST_F(TModifyScreenTest, StartsOnTheLastPendingOrderWithItsHeadAndLines)
{
    OpenModify();
    ASSERT_TRUE(Modify);
    EXPECT_FALSE(Modify->StartFailed);
    EXPECT_EQ(Modify->windowTitle(), "直配订单修改");
    EXPECT_EQ(Modify->BillNo(), FixtureBill(7));
    EXPECT_EQ(Modify->edtdjh->Text(), FixtureBill(7));
    EXPECT_EQ(Modify->edtddrq->Text(), "2026-01-15");
    EXPECT_EQ(Modify->edtrhbmbm->Text(), "0201");
    EXPECT_EQ(Modify->edtrhbmmc->Text(), "一号店");
    EXPECT_EQ(Modify->edtchbmmc->Text(), "华北食品有限公司");
    EXPECT_EQ(Modify->edtzdr->Text(), "管理员");
    EXPECT_EQ(Modify->Fdtdhbz->Time(), QTime(12, 0, 0));
    for (TFlatEdit* e : {Modify->edtrhbmbm, Modify->edtrhbmmc, Modify->edtchbmbm, Modify->edtchbmmc})
        EXPECT_TRUE(e->ReadOnly()) << e->objectName().toStdString();
    // Grid row 1 shows `Lines` item 0. Water is 48 = 2 boxes of 24, so it shows 2.00 packs and
    // 0.00 loose, and cola's 10 are all loose.
    EXPECT_EQ(Cell(Spbm, 1), "100100001");
    EXPECT_EQ(Cell(Packs, 1), "2.00");
    EXPECT_EQ(Cell(Loose, 1), "0.00");
    EXPECT_EQ(Cell(Loose, 2), "10.00");
    // The grid keeps 32 rows with only two of them filled.
    EXPECT_EQ(Modify->sgdInput->RowCount(), 32);
    EXPECT_EQ(QApplication::focusWidget(), Modify->sgdInput);
    EXPECT_EQ(Modify->sgdInput->Row(), 1);
    // The goods-load button is absent on this screen.
    EXPECT_FALSE(Modify->findChild<QWidget*>(QStringLiteral("btnspload")));
    // The browsing buttons share the save button's row, and the exit button sits on a panel below
    // theirs.
    EXPECT_EQ(Modify->btnFirst->y(), Modify->btnSaveBill->y());
    EXPECT_GT(Modify->btnExit->parentWidget()->y(), Modify->btnFirst->parentWidget()->y());
}

TEST_F(TModifyScreenTest, WithoutAPendingOrderTheScreenDoesNotOpen)
{
    // Every order is marked f_ddzt='1', so none is pending. Opening shows the "last order" notice
    // exactly once, and the form either fails to start or is not shown.
    Exec(QStringLiteral("update tbspddzb set f_ddzt='1'"));
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    OpenModify();
    QCoreApplication::processEvents();
    EXPECT_EQ(Answerer.Text(), "已是末张直配订单!");
    EXPECT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_TRUE(!Modify || Modify->StartFailed);
    EXPECT_TRUE(!Modify || !Modify->isVisible());
}

TEST_F(TModifyScreenTest, NavigatesWithTheKeysAndStopsAtBothEnds)
{
    OpenModify();
    struct TStep {
        int Key;
        QString Bill;
        QString Box;
    };
    // The steps begin on 7, the last order. F11 (next) is refused there, F10 goes back to 6 and F9
    // jumps to 1, the first. F10 is refused on 1, and F11 and F12 return to 6 and 7. An empty
    // `Box` means that no box may appear, so `Text()` stays empty.
    const TStep steps[] = {{Qt::Key_F11, FixtureBill(7), "已是末张直配订单!"},
                           {Qt::Key_F10, FixtureBill(6), ""},
                           {Qt::Key_F9, FixtureBill(1), ""},
                           {Qt::Key_F10, FixtureBill(1), "已是首张直配订单!"},
                           {Qt::Key_F11, FixtureBill(6), ""},
                           {Qt::Key_F12, FixtureBill(7), ""}};
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Bill.toStdString());
        TDialogAnswerer Answerer;
        if (!s.Box.isEmpty())
            Answerer.PressButton(QStringLiteral("btnOK"));
        Key(s.Key);
        EXPECT_EQ(Answerer.Text(), s.Box);
        EXPECT_EQ(Modify->BillNo(), s.Bill);
        EXPECT_EQ(Modify->edtdjh->Text(), s.Bill);
    }
    // An edit is kept by a refused move, which asks nothing. A load asks first: No keeps the
    // order and the edit, Yes drops the edit, as every key that loads an order does.
    EnterCell(Packs, "5");
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        // A refused move asks nothing about the pending edit; only the notice appears.
        Key(Qt::Key_F11);
        EXPECT_EQ(Answerer.Text(), "已是末张直配订单!");
    }
    // The edit of 5 boxes is kept in the line: 5 × 24 = 120.
    EXPECT_EQ(Modify->Lines.Items(0)->Dhsl, 120);
    const int loads[] = {Qt::Key_F9, Qt::Key_F10, Qt::Key_F12};
    // F9, F10 and F12 each ask before loading. No leaves order 7, its 120 and the 5.00 in the grid
    // as they were.
    for (const int key : loads) {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnNo"));
        Key(key);
        EXPECT_EQ(Answerer.Text(), "直配订单 202601000007 的修改尚未保存，确认要放弃修改吗？");
        EXPECT_EQ(Answerer.Caption(), "提问");
        EXPECT_EQ(Modify->BillNo(), FixtureBill(7));
        EXPECT_EQ(Modify->Lines.Items(0)->Dhsl, 120);
        EXPECT_EQ(Cell(Packs, 1), "5.00");
    }
    {
        // Enter answers No, the default.
        TDialogAnswerer Answerer;
        // Only one box is answered, so the question's default button is No.
        Answerer.PressKey(Qt::Key_Return);
        Key(Qt::Key_F9);
        EXPECT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Modify->BillNo(), FixtureBill(7));
    }
    // Yes drops the edit: order 1 loads with its stored 48, shown as 2.00 boxes.
    LoadDroppingChanges(Qt::Key_F9);
    EXPECT_EQ(Modify->BillNo(), FixtureBill(1));
    EXPECT_EQ(Modify->Lines.Items(0)->Dhsl, 48);
    EXPECT_EQ(Cell(Packs, 1), "2.00");
    // The order as loaded: browsing on asks nothing.
    Key(Qt::Key_F11);
    EXPECT_EQ(Modify->BillNo(), FixtureBill(6));
}

TEST_F(TModifyScreenTest, SearchesByNumber)
{
    OpenModify();
    struct TCase {
        QString Typed;
        QString Bill; // current afterwards
        QString Box;
    };
    // The cases run in order on one screen. Each failed search leaves 6, which the first case
    // found, as the current order, and only the last case moves the screen to 1. Thirteen digits
    // are refused before any search, and "1" is padded to twelve digits before the lookup.
    const TCase cases[] = {
        {"202601000006", FixtureBill(6), ""},
        {"1202601000001", FixtureBill(6), "单据号不能超过12位!"},
        // A confirmed order: the search asks for pending ones only.
        {"202601000002", FixtureBill(6), "没有找到该直配订单: 202601000002"},
        // Padded to twelve digits.
        {"1", FixtureBill(6), "没有找到该直配订单: 000000000001"},
        {"202601000001", FixtureBill(1), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        TDialogAnswerer Answerer;
        Search(c.Typed, Answerer, !c.Box.isEmpty());
        EXPECT_EQ(Modify->BillNo(), c.Bill);
        EXPECT_EQ(Modify->edtdjh->Text(), c.Bill);
        // The search dialog is always one answer, and a box after it makes two.
        ASSERT_EQ(Answerer.Answered(), c.Box.isEmpty() ? 1 : 2);
        if (!c.Box.isEmpty()) {
            EXPECT_TRUE(Answerer.Seen().back().Text.startsWith(c.Box)) << Answerer.Seen().back().Text.toStdString();
        }
    }
}

// Water goes from 2 to 3 boxes: 72 × 1.2 = 86.4. Cola's price is changed to 2.5, so its amount
// becomes 10 × 2.5 = 25.00. A new line of 4 × 90 = 360 is added, and then cola is deleted.
TEST_F(TModifyScreenTest, ChangesQuantitiesPricesAndLinesAndSaves)
{
    OpenModify();
    // Water: three boxes instead of two.
    EnterCell(Packs, "3");
    Key(Qt::Key_Down);
    // Cola: its price without tax.
    EnterCell(Dhdj, "2.5");
    Key(Qt::Key_Down);
    // Row 3 is the empty row after the two loaded lines.
    EXPECT_EQ(Modify->sgdInput->Row(), 3);
    // A new line, then cola deleted.
    EnterCell(Spbm, "100100003");
    EnterCell(Loose, "4");
    Key(Qt::Key_Down);
    ASSERT_EQ(Modify->Lines.Count(), 3);
    EXPECT_EQ(Cell(Dhje, 2), "25.00");
    // The cursor must be on cola's row, row 2, before Ctrl+D deletes that line.
    Modify->sgdInput->MoveCurrent(Spmc, 2);
    Key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Modify->Lines.Count(), 2);
    Modify->edtdhbz->SetText(QStringLiteral("上午送达"));
    Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // A save without printing closes the screen.
    EXPECT_TRUE(!Modify || !Modify->isVisible());
    EXPECT_EQ(Lines(FixtureBill(7)), "0:100100001:72.0:1.2:86.4:0001:01 1:100100003:4.0:90.0:360.0:0001:01");
    EXPECT_EQ(Scalar(QStringLiteral("select f_zbdhbz from tbspddzb where f_djh='%1'").arg(FixtureBill(7))),
              "上午送达");
    EXPECT_EQ(Lines(FixtureBill(6)), "0:100100001:48.0:1.2:57.6:0001:01 1:100100002:10.0:2.4:24.0:0001:01");
}

// A save that leaves the screen open (the print asked for, no template named) leaves nothing
// unsaved: the next order loads without asking.
TEST_F(TModifyScreenTest, AfterASaveThatStaysBrowsingAsksNothing)
{
    // A single empty template is chosen, so the print question (Yes) is followed by the "no
    // template" notice (OK). After that the screen stays open.
    OpenModify();
    Modify->ChkTemplate->SetItems({QString()});
    Modify->ChkTemplate->SetItemIndex(0);
    EnterCell(Packs, "3");
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(Answerer.Answered(), 2);
        EXPECT_EQ(Answerer.Seen().back().Text, "未选择报表模板！");
    }
    ASSERT_TRUE(Modify && Modify->isVisible());
    // Water's stored line already shows the three boxes: 72 × 1.2 = 86.4.
    EXPECT_EQ(Lines(FixtureBill(7)).section(u' ', 0, 0), "0:100100001:72.0:1.2:86.4:0001:01");
    TDialogAnswerer Answerer;
    // No answer is queued, and none is needed: after the save nothing is pending.
    Key(Qt::Key_F9);
    EXPECT_EQ(Answerer.Answered(), 0);
    EXPECT_EQ(Modify->BillNo(), FixtureBill(1));
}

// Saved unchanged, every line's tax is stored in whole cents: water 48 x 1.2 = 57.60 with tax
// 65.09, cola 10 x 2.4 = 24.00 with tax 27.12; a plain difference would leave 7.490000000000002
// and 3.120000000000001.
TEST_F(TModifyScreenTest, SavedTaxIsInWholeCents)
{
    // The order is saved without changes, and the tax is read back from the host.
    OpenModify();
    Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const auto tax = [this](int Line) {
        return SqlHost->Db()
            .Scalar(QStringLiteral("select f_dhsj from tbspddcb where f_djh=? and f_dnxh=?"), {FixtureBill(7), Line})
            .toDouble();
    };
    // Exact equality is intended: 65.09 − 57.60 must be stored as 7.49 and not as
    // 7.490000000000002.
    EXPECT_EQ(tax(0), 7.49);
    EXPECT_EQ(tax(1), 3.12);
}

TEST_F(TModifyScreenTest, RowRulesOfTheChangeScreen)
{
    OpenModify();
    TAdvColumnGridEx& g = *Modify->sgdInput;
    struct TCase {
        QString Message;
        int ColAfter;
        std::function<void()> Change;
    };
    // In the first case the packs cell is emptied and the loose cell is set to 0, so the quantity
    // is zero and the cursor returns to Packs. In the second case the line and its cells keep a
    // quantity but lose every price, so the amount check fails and the cursor goes to the goods
    // code.
    const TCase cases[] = {
        {"订购数量不能为零！", Packs, [&] {
             g.SetCells(Packs, 1, QString());
             EnterCell(Loose, "0");
         }},
        // A loaded line without a price.
        {"订货金额不能为零!", Spbm, [&] {
             // The prices are zeroed both in the line data and in the grid cells shown.
             Modify->Lines.Items(0)->Dhdj = 0;
             Modify->Lines.Items(0)->Dhhsdj = 0;
             for (int col : {Dhdj, Dhje, Dhhsdj, Dhhsje})
                 g.SetCells(col, 1, QStringLiteral("0.00"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message.toStdString());
        // Each case starts from order 1, loaded anew, so the previous case's change is gone.
        LoadDroppingChanges(Qt::Key_F9);
        g.MoveCurrent(Spmc, 1);
        c.Change();
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Text(), c.Message);
        EXPECT_EQ(Answerer.Caption(), "警告");
        EXPECT_EQ(Modify->sgdInput->Col(), c.ColAfter);
        EXPECT_TRUE(Modify->isVisible());
    }
    {
        // A line without prices whose amount with tax the user empties, leaving the row.
        LoadDroppingChanges(Qt::Key_F9);
        Modify->Lines.Items(0)->Dhdj = 0;
        Modify->Lines.Items(0)->Dhhsdj = 0;
        for (int col : {Dhdj, Dhhsdj})
            g.SetCells(col, 1, QStringLiteral("0.00"));
        // The in-place editor is opened on the with-tax amount and its whole text is erased with
        // Backspace, which leaves the cell empty.
        g.MoveCurrent(Dhhsje, 1);
        g.setFocus();
        ASSERT_TRUE(g.ShowInplaceEdit());
        g.InplaceEditor()->setFocus();
        g.InplaceEditor()->selectAll();
        Key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        ASSERT_EQ(Cell(Dhhsje, 1), "");
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        // Leaving the row by Down is refused: the cursor goes back to row 1, on the goods code.
        Key(Qt::Key_Down);
        EXPECT_EQ(Answerer.Text(), "订货金额不能为空!");
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), Spbm);
    }
    {
        // A price cell that does not read as a number: told once, and the row does not pass.
        LoadDroppingChanges(Qt::Key_F9);
        // "1.2.3" does not read as a number. Two OKs are queued but only one box is shown.
        g.SetCells(Dhhsdj, 1, QStringLiteral("1.2.3"));
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK")).PressButton(QStringLiteral("btnOK"));
        EXPECT_FALSE(Modify->ValidateRow(1));
        EXPECT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Answerer.Text(), "录入的数据有误!");
    }
    // A gift line has no amount and passes.
    LoadDroppingChanges(Qt::Key_F9);
    // The gift flag alone lets a line pass, and its amount shows as 0.00.
    Modify->Lines.Items(0)->Zpbz = true;
    EXPECT_TRUE(Modify->ValidateRow(1));
    EXPECT_EQ(Cell(Dhje, 1), "0.00");
}

TEST_F(TModifyScreenTest, DeletesOnlyWhenAnsweredYes)
{
    OpenModify();
    {
        // Enter takes the default button, No.
        TDialogAnswerer Answerer;
        // Only one box is answered and the head row is still there, so the default button is No.
        Answerer.PressKey(Qt::Key_Return);
        Key(Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Text(), "确认要删除 202601000007 直配订单吗?");
        EXPECT_EQ(Answerer.Caption(), "询问");
        EXPECT_EQ(Scalar("select count(*) from tbspddzb where f_djh='202601000007'"), "1");
        EXPECT_TRUE(Modify->isVisible());
    }
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes"));
    // Yes removes both the head row and every line of 202601000007 and closes the screen.
    Key(Qt::Key_X, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Scalar("select count(*) from tbspddzb where f_djh='202601000007'"), "0");
    EXPECT_EQ(Scalar("select count(*) from tbspddcb where f_djh='202601000007'"), "0");
    EXPECT_TRUE(!Modify || !Modify->isVisible());
}

TEST_F(TModifyScreenTest, OwnBillControlRefusesAnotherMakersOrder)
{
    // The ddbrkz option set to 1 turns on own-bill control. Order 7 is handed to maker 0002, while
    // the screen was opened with 0001.
    Exec(QStringLiteral("insert into tbSysMsg(f_csmc,f_csz) values('ddbrkz','1')"));
    Exec(QStringLiteral("update tbspddzb set f_zdrbm='0002',f_zdrmc='张三' where f_djh='%1'").arg(FixtureBill(7)));
    OpenModify();
    EXPECT_EQ(Modify->edtzdr->Text(), "张三");
    // Ctrl+S and Ctrl+X are each refused with one box and no question.
    for (int key : {Qt::Key_S, Qt::Key_X}) {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(key, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Text(), "订单本人控制下不能操作非本人单据!");
        EXPECT_EQ(Answerer.Answered(), 1);
    }
    EXPECT_EQ(Scalar(QStringLiteral("select f_zdrbm from tbspddzb where f_djh='%1'").arg(FixtureBill(7))), "0002");
    // The operator's own order saves.
    Key(Qt::Key_F10);
    EnterCell(Loose, "1");
    Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Lines(FixtureBill(6)), "0:100100001:49.0:1.2:58.8:0001:01 1:100100002:10.0:2.4:24.0:0001:01");
}

// Another workstation saves the shown order after this screen loaded it: this screen's save is
// refused with the host's lines and keeps the user's lines; the order loaded anew saves.
TEST_F(TModifyScreenTest, AnOrderSavedElsewhereSinceLoadingIsNotOverwritten)
{
    OpenModify();
    EnterCell(Packs, "3");
    Key(Qt::Key_Down);
    // A second host opened on the same file, as SQLSERVER with code 0002, saves order 7 with a
    // single cola line of 5 at 2.4. This happens after this screen loaded the order.
    auto other = OpenFixtureHost(Dir.filePath(QStringLiteral("modify.db")), QStringLiteral("SQLSERVER"), 0,
                                 QStringLiteral("0002"));
    QVariant data = EncodeDataPacket(
        {{"f_djh", ftString, 12}, {"f_chbm", ftString, 15}, {"f_rhbm", ftString, 15},
         {"f_dhbm", ftString, 15}, {"f_dhrq", ftString, 8}, {"f_yxrq", ftString, 8},
         {"f_zdrbm", ftString, 15}, {"f_spbm", ftString, 15}, {"f_dhsl", ftFloat, 0},
         {"f_dhdj", ftFloat, 0}},
        {{FixtureBill(7), "01", "0201", "01", "20260115", "20260120", "0002", "100100002", 5.0, 2.4}});
    QVariant params;
    // On failure, the packet is printed to show what was sent.
    ASSERT_TRUE(other->RunUpdateFunction(ufSaveBill, data, params)) << data.toStringList().join("|").toStdString();
    const QString stored = Lines(FixtureBill(7));
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnOK"));
        Key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(Answerer.Text(), QStringLiteral("直配订单 202601000007 打开后已被别人修改并保存，本次修改没有保存。\r\n"
                                                  "请重新打开该订单，在它现在的内容上再作修改。"));
        EXPECT_EQ(Answerer.Caption(), "错误");
    }
    // The refused save leaves the screen open and keeps the user's two lines, with water at 72 = 3
    // boxes. The stored lines stay as the other save left them.
    ASSERT_TRUE(Modify && Modify->isVisible());
    ASSERT_EQ(Modify->Lines.Count(), 2);
    EXPECT_EQ(Modify->Lines.Items(0)->Dhsl, 72);
    EXPECT_EQ(Cell(Packs, 1), "3.00");
    EXPECT_EQ(Lines(FixtureBill(7)), stored);
    // Loaded anew (F12, the last pending order), it shows the other save and saves.
    LoadDroppingChanges(Qt::Key_F12);
    ASSERT_EQ(Modify->Lines.Count(), 1);
    EnterCell(Loose, "6");
    Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!Modify || !Modify->isVisible());
    EXPECT_EQ(Lines(FixtureBill(7)), "0:100100002:6.0:2.4:14.4:0001:01");
}

TEST_F(TModifyScreenTest, SavePacketKeepsLongSubCodesAndSendsUnassignedParams)
{
    // The scripted host passes calls on to the SQLite host and records them. Its save is set to
    // fail once with a message, so the packet is captured and no data is stored.
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    OpenModify(host.get());
    Modify->Lines.Items(1)->Zmbm = QStringLiteral("XLARGE");
    host->OnUpdate(ufSaveBill, THostAnswer::Fail({QStringLiteral("数据库忙")}).Once());
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Answerer.Text(), "数据库忙");
    EXPECT_TRUE(Modify->isVisible());
    const QList<THostCall> saves = host->CallsOf(QStringLiteral("RunUpdateFunction"));
    ASSERT_EQ(saves.size(), 1);
    const THostCall& call = saves.first();
    EXPECT_EQ(call.FuncNo, ufSaveBill);
    // No parameters are assigned to the save call.
    EXPECT_FALSE(call.ParamsIn.isValid());
    const TPacketData packet = DecodeDataPacket(call.DataIn.toByteArray());
    ASSERT_EQ(packet.Fields.size(), 60);
    // Finds a field's position by name, or -1 when the packet has no such field.
    const auto at = [&](const char* Name) {
        for (int i = 0; i < packet.Fields.size(); ++i)
            if (packet.Fields.at(i).Name == QLatin1String(Name))
                return i;
        return -1;
    };
    // The packet has no f_ysbm. f_zmbm sits between f_spph and f_scrq with size 20, so the
    // six-character "XLARGE" arrives whole.
    EXPECT_EQ(at("f_ysbm"), -1);
    EXPECT_EQ(at("f_zmbm"), at("f_spph") + 1);
    EXPECT_EQ(at("f_scrq"), at("f_zmbm") + 1);
    EXPECT_EQ(packet.Fields.at(at("f_zmbm")).Size, 20);
    ASSERT_EQ(packet.Rows.size(), 2);
    EXPECT_EQ(packet.Rows.at(1).at(at("f_zmbm")).toString(), "XLARGE");
    EXPECT_EQ(packet.Rows.at(1).at(at("f_dnxh")).toInt(), 1);
    EXPECT_EQ(packet.Rows.at(0).at(at("f_dhbm")).toString(), "01");
    EXPECT_EQ(packet.Rows.at(0).at(at("f_djh")).toString(), FixtureBill(7));
    // A refused save keeps the order and its number.
    EXPECT_EQ(Modify->BillNo(), FixtureBill(7));
}

// The first save fails once. The second save is accepted and must carry exactly the bytes of the
// first one.
TEST_F(TModifyScreenTest, ASaveTheHostRefusedSendsTheSameLinesAgain)
{
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    OpenModify(host.get());
    // A gift line keeps its price as the price it was ordered at, however often it is sent.
    Modify->Lines.Items(1)->Zpbz = true;
    host->OnUpdate(ufSaveBill, THostAnswer::Fail({QStringLiteral("数据库忙")}).Once());
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Answerer.Text(), "数据库忙");
    Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const QList<THostCall> saves = host->CallsOf(QStringLiteral("RunUpdateFunction"));
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(saves[0].DataIn, saves[1].DataIn);
    const TPacketData sent = DecodeDataPacket(saves[1].DataIn.toByteArray());
    const auto value = [&](int Row, const char* Name) {
        return PacketValue(sent, Row, QString::fromLatin1(Name)).toDouble();
    };
    // The gift line is sent with a price of 0, while f_zhjj keeps the 2.4 it was ordered at.
    EXPECT_EQ(value(1, "f_dhdj"), 0);
    EXPECT_EQ(value(1, "f_zhjj"), 2.4);
}

TEST_F(TModifyScreenTest, SupplierPickOnlyWithoutLines)
{
    OpenModify();
    Modify->edtchbmbm->setFocus();
    QCoreApplication::processEvents();
    // While the order has lines, Enter on the supplier code opens no list.
    Enter();
    EXPECT_FALSE(List() && List()->isVisible());
    Modify->sgdInput->MoveCurrent(Spmc, 1);
    // The first Ctrl+D deletes row 1, and the second deletes the line that moved up into it.
    Key(Qt::Key_D, Qt::ControlModifier);
    Key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Modify->Lines.Count(), 0);
    // A valid-until date after the order date keeps the focus off the date picker.
    Modify->pickddyxrq->SetDate(QDate(2026, 1, 20));
    Modify->edtchbmbm->setFocus();
    QCoreApplication::processEvents();
    Enter();
    // The list is filtered by the shown supplier's code; picking it goes on to the grid.
    ASSERT_TRUE(List());
    // The supplier stays 01, the one shown, and the focus moves to the goods-code column of the
    // grid.
    EXPECT_EQ(Modify->Supplier.Csbm, "01");
    EXPECT_EQ(QApplication::focusWidget(), Modify->sgdInput);
    EXPECT_EQ(Modify->sgdInput->Col(), Spbm);
}

} // namespace

// A gift line prints as the host stores it after the save: without any price or amount.
TEST_F(TModifyScreenTest, AGiftLineIsPrintedWithoutPricesAsItWasSaved)
{
    quarnhost::ImportReportTemplates(SqlHost->Db(), QStringLiteral(QUARN_SOURCE_DIR "/host/templates"),
                                     QStringLiteral("直配订单"));
    Exec(QStringLiteral("update tbspddcb set f_zpbz='1' where f_djh='%1' and f_dnxh=1").arg(FixtureBill(7)));
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    QList<QList<double>> printed;
    RecordPrintedFigures(*host, printed);
    QTemporaryDir Prints;
    // PDFs go to a temporary folder, so without a printer the print still ends and names that
    // folder.
    WriteIni(EntryIni, "Report", "PdfFolder", Prints.path() + QLatin1Char('/'), "");
    OpenModify(host.get());
    ASSERT_GE(Modify->ChkTemplate->ItemIndex(), 0);
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes"));
    Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Deferred deletes are sent so that the screen, closed after printing, is actually deleted
    // before the notice is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QPrinterInfo::defaultPrinter().isNull()) {
        // The screen closes after printing; the notice of the PDF written stays to be read.
        QMessageBox* notice = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                notice = box;
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->text().contains(Prints.path())) << notice->text().toStdString();
        notice->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Two lines are printed: water at its price of 1.2, and the gift line with zero for every
    // figure after the first.
    ASSERT_EQ(printed.size(), 2);
    EXPECT_DOUBLE_EQ(printed[0][1], 1.2);
    EXPECT_EQ(printed[1], QList<double>({1, 0, 0, 0, 0, 0}));
    // The stored gift line has no price or amount with or without tax, so the print matches what
    // was saved.
    EXPECT_EQ(Scalar(QStringLiteral("select f_dhdj||'|'||f_dhhsdj||'|'||f_dhje||'|'||f_dhhsje from tbspddcb "
                                    "where f_djh='%1' and f_dnxh=1")
                         .arg(FixtureBill(7))),
              "0.0|0.0|0.0|0.0");
}

TEST_F(TModifyScreenTest, APrintFailureAfterSavingIsTold)
{
    quarnhost::ImportReportTemplates(SqlHost->Db(), QStringLiteral(QUARN_SOURCE_DIR "/host/templates"),
                                     QStringLiteral("直配订单"));
    auto host = MakeCom<TScriptedHost>(SqlHost.get());
    // The partner-contact call raises an error, so printing fails after the save has already been
    // stored.
    host->On(QStringLiteral("GetPartnerContact"), THostAnswer::Raise(QStringLiteral("打印机脱机")));
    OpenModify(host.get());
    ASSERT_GE(Modify->ChkTemplate->ItemIndex(), 0);
    EnterCell(Packs, "3");
    Key(Qt::Key_Down);
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
    Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Caption, "错误");
    EXPECT_TRUE(Answerer.Seen()[1].Text.startsWith("订单已保存，但打印失败")) << Answerer.Seen()[1].Text.toStdString();
    // The save still stands: water's 72 = 3 boxes are stored.
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("select f_dhsl from tbspddcb where f_djh='%1' and f_dnxh=0")
                                .arg(FixtureBill(7)))
                         .toDouble(),
                     72.0);
}
TEST_F(TModifyScreenTest, TheHelpNoteListsTheTemplatesItemsWithoutBatchAndSubCodeAndTheKeys)
{
    OpenModify();
    // The help button fills the help box with 64 lines: first the printable fields of the 直配订单
    // report, then the keys.
    Modify->btnhand->Click();
    const QStringList lines = Modify->RopHelp->Lines();
    ASSERT_EQ(lines.size(), 64);
    EXPECT_EQ(lines[0], "可输出项(报表名称为直配订单)：");
    EXPECT_EQ(lines[20], "[shdwcz] 送货单位传真");
    EXPECT_EQ(lines[26], "[Cdsprint.\"f_Spcd\"] 商品产地");
    EXPECT_EQ(lines[27], "[Cdsprint.\"f_zmmc\"] 子码名称");
    EXPECT_EQ(lines.mid(42), QStringList({"[Page#] 页   码", "[TotalPages] 总计页码", "", "插  行: Ctrl+I",
                                          "删  行: Ctrl+D", "保  存: Ctrl+S", "删  除: Ctrl+X", "选  项: F3",
                                          "首  张: F9", "前一张: F10", "下一张: F11", "末  张: F12", "单  号: F2",
                                          "赠  品: F4", "进销存: F5", "设  置: F6", "助  手: F1",
                                          "打印模板: Ctrl+T", "多 包 装: Ctrl+M", "日期日历: Alt+↓ 或 F4",
                                          "备注日期时间: Alt+↓", "退  出: ESC"}));
}
