// The entry screen after a goods load-in: the note that its figures are the level-1 group's, and
// the stock pop-up beside the import's log and under the keyboard, driven by keys as the keyboard
// sends them.
#include "EntryTestFixture.h"

#include "entry/UnitImportFile.h"
#include "entry/UnitJxcListShow.h"
#include "grids/AdvDBEh.h"
#include "platform/data/ClientDataSet.h"
#include "tools/KeyboardInput.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace ordercol;

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;

class TLoadInNoteAndStockPopUp : public TEntryScreenTest {
protected:
    // A key to the window, then what it set off has run.
    static void Press(QWidget* Window, int Key)
    {
        KeyTo(Window, Key, None, Key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QCoreApplication::processEvents();
    }
    void Press(int Key) { Press(Panel.get(), Key); }
    void SetOptions(bool CalcKcl, bool Calcbv)
    {
        for (const auto& [Key, On] : {std::pair{"CalcKcl", CalcKcl}, std::pair{"Calcbv", Calcbv}})
            WriteIni(EntryIni, QStringLiteral("headquarterszp"), QLatin1String(Key),
                     On ? QStringLiteral("1") : QStringLiteral("0"), QString());
    }
    // Store 0201 and supplier 01 picked, then the load-in (F7) with the cursor on its first line.
    void LoadIn()
    {
        PickDepartmentAndSupplier();
        Press(Qt::Key_F7);
        ASSERT_GE(Screen->Lines.Count(), 2);
        ASSERT_EQ(Screen->Lines.Items(0)->Spbm, QStringLiteral("100100001"));
        Screen->sgdInput->setFocus();
        QCoreApplication::processEvents();
    }
    // F8 with a file of two goods, answering the question before the lines are replaced.
    TImportLogPanel* Import()
    {
        QFile File(Dir.filePath(QStringLiteral("two.txt")));
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("100100002,6\n100100003,12\n");
        File.close();
        TDialogAnswerer Answerer;
        Answerer.ChooseFile(File.fileName());
        Answerer.PressButton(QStringLiteral("btnYes"));
        Press(Qt::Key_F8);
        auto* Log = Screen->findChild<TImportLogPanel*>();
        EXPECT_TRUE(Log && Log->isVisible());
        return Log;
    }
    // The focus widget of the screen's window, which the host makes active again after a box.
    QWidget* Focus() const
    {
        if (QApplication::activeWindow() != Panel.get())
            QApplication::setActiveWindow(Panel.get());
        return Panel->focusWidget();
    }
    QLabel* Note() const { return Screen->findChild<QLabel*>(QStringLiteral("lblLoadInNote")); }
    void CloseScreen()
    {
        Screen->setAttribute(Qt::WA_DeleteOnClose);
        Screen->close();
        Panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// The host is told the level-1 code only, so the load-in's stock is that of the whole group
// (0201 and 0202: 120 each): the screen says so beside the receiving department, naming the
// figures it shows, until the lines are replaced.
TEST_F(TLoadInNoteAndStockPopUp, TheLoadInSaysItsFiguresAreTheGroups)
{
    const struct {
        bool CalcKcl, Calcbv;
        const char* Note;
    } Cases[] = {
        {true, true, "注：调入的库存量、周转率、交叉率和调入数量按一级部门02合计算出，不是0201一家的。"},
        {false, false, "注：调入的调入数量按一级部门02合计算出，不是0201一家的。"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Note);
        SetOptions(C.CalcKcl, C.Calcbv);
        OpenScreen();
        EXPECT_TRUE(!Note() || !Note()->isVisible());
        LoadIn();
        ASSERT_NE(Note(), nullptr);
        EXPECT_TRUE(Note()->isVisible());
        EXPECT_EQ(Note()->text(), QString::fromUtf8(C.Note));
        EXPECT_EQ(Cell(Kcsl, 1), C.CalcKcl ? QStringLiteral("240.00") : QString());

        // The imported lines are the receiving department's own.
        Import();
        Press(Qt::Key_Return);
        EXPECT_FALSE(Note()->isVisible());
        CloseScreen();
    }
}

// The stock pop-up, on top and centred as the import's log is, steps out of the way while the
// log shows, whether it was open before the import or opened by its button meanwhile, and comes
// back when the log closes, leaving the keyboard on the order grid.
TEST_F(TLoadInNoteAndStockPopUp, TheStockPopUpLeavesTheImportLogReadable)
{
    OpenScreen();
    LoadIn();
    Press(Qt::Key_F5);
    const QPointer<TFrmJxcListshow> Pop = FrmJxcListshow;
    ASSERT_TRUE(Pop && Pop->isVisible());
    Press(Pop, Qt::Key_F5); // the keys back to the grid, the pop-up open

    TImportLogPanel* Log = Import();
    ASSERT_NE(Log, nullptr);
    ASSERT_TRUE(Pop);
    EXPECT_FALSE(Pop->isVisible());
    EXPECT_EQ(Focus(), Log->listInfo);
    Press(Qt::Key_Return);
    EXPECT_FALSE(Log->isVisible());
    ASSERT_TRUE(Pop);
    EXPECT_TRUE(Pop->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), Panel.get());
    EXPECT_EQ(QApplication::focusWidget(), Screen->sgdInput);
    // It shows the line the cursor is on, the first imported one.
    EXPECT_TRUE(Pop->windowTitle().startsWith(QStringLiteral("100100002"))) << Pop->windowTitle().toStdString();

    // Opened by its button while the log shows: it waits for the log to close.
    Press(Pop, Qt::Key_Escape);
    ASSERT_TRUE(!FrmJxcListshow || !JxcShowing);
    Log = Import();
    Screen->BtnJxc->click();
    ASSERT_FALSE(FrmJxcListshow.isNull());
    EXPECT_FALSE(FrmJxcListshow->isVisible());
    Press(Qt::Key_Return);
    EXPECT_TRUE(FrmJxcListshow->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), Panel.get());
}

// F5 on the order grid while the pop-up is open hands it the keys, so that its days can be moved
// through; F5 there hands them back. Nothing new is opened.
TEST_F(TLoadInNoteAndStockPopUp, FFiveOnTheGridReachesTheOpenPopUp)
{
    for (int Day = 7; Day <= 14; ++Day)
        SqlHost->Db().Run(QStringLiteral("insert into tbhost_dailyjxc(f_bmbm,f_spbm,f_rq,f_jh,f_xs,f_db,f_xd,"
                                         "f_sy,f_kc) values('0201','100100001',?,24,12,0,12,0,?)"),
                          {QStringLiteral("202601%1").arg(Day, 2, 10, QLatin1Char('0')), 100.0 + Day});
    OpenScreen();
    LoadIn();
    Press(Qt::Key_F5);
    const QPointer<TFrmJxcListshow> Pop = FrmJxcListshow;
    ASSERT_TRUE(Pop && Pop->isVisible());
    ASSERT_EQ(Pop->cdsList->RecordCount(), 8);
    Press(Pop, Qt::Key_F5);
    ASSERT_EQ(QApplication::activeWindow(), Panel.get());

    Press(Qt::Key_F5);
    EXPECT_EQ(FrmJxcListshow.data(), Pop.data());
    EXPECT_EQ(QApplication::activeWindow(), Pop.data());
    EXPECT_EQ(QApplication::focusWidget(), Pop->dgdView);
    const int Day = Pop->cdsList->RecNo();
    Press(Pop, Qt::Key_Down);
    EXPECT_EQ(Pop->cdsList->RecNo(), Day + 1);
    EXPECT_EQ(Screen->sgdInput->Row(), 1);

    Press(Pop, Qt::Key_F5);
    EXPECT_EQ(QApplication::activeWindow(), Panel.get());
    EXPECT_TRUE(Pop->isVisible());
}
