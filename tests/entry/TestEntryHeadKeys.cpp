// The entry screen's head and tool bar by the keyboard: the valid-until date and the period kept
// for it, the note's date-and-time panel, the template list and the multi-pack switch, and the
// import's log panel, each driven by keys as the keyboard sends them.
#include "EntryTestFixture.h"

#include "entry/UnitImportFile.h"
#include "entry/UnitJxcListShow.h"
#include "grids/AdvDBEh.h"
#include "tools/KeyboardInput.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPlainTextEdit>

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;

class TEntryHeadKeys : public TEntryScreenTest {
protected:
    TEntryHeadKeys() { TemplateDir = QStringLiteral(QUARN_SOURCE_DIR "/host/templates"); }

    // A key to the screen's window, then what it set off has run.
    void Press(int Key, Qt::KeyboardModifiers Mods = None, const QString& Text = {})
    {
        KeyTo(Panel.get(), Key, Mods, Key == Qt::Key_Return && Text.isEmpty() ? QStringLiteral("\r") : Text);
        QCoreApplication::processEvents();
    }
    void Digits(const QString& Text)
    {
        for (const QChar C : Text)
            Press(Qt::Key_0 + C.digitValue(), None, QString(C));
    }
    // The focus widget of the screen's window, which takes the keyboard again after a box.
    QWidget* Focus() const
    {
        if (QApplication::activeWindow() != Panel.get())
            QApplication::setActiveWindow(Panel.get());
        return Panel->focusWidget();
    }
    QString FocusName() const
    {
        const QWidget* F = Focus();
        return F ? F->objectName() : QString();
    }
    QString KeptDays() const
    {
        return ReadIni(EntryIni, QStringLiteral("HeadOrdanixInput"), QStringLiteral("YxZq"), QStringLiteral("<none>"),
                       QString());
    }
    void CloseScreen()
    {
        TDialogAnswerer Answerer;
        Answerer.PressButton(QStringLiteral("btnYes"));
        Press(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(Screen.isNull());
    }

    const QDate OrderDay{2026, 1, 15};
};

} // namespace

// What a period kept from an earlier session gives: only a positive number of days that stays
// within the picker's years is taken; anything else starts the order valid for seven days.
TEST_F(TEntryHeadKeys, AKeptPeriodIsTakenOnlyWhenItLiesAfterTheOrderDate)
{
    const struct {
        const char* Kept;
        int Days;
    } Cases[] = {{"3", 3}, {"0", 7}, {"-99834", 7}, {"abc", 7}, {"99999", 7}};
    for (const auto& C : Cases) {
        WriteIni(EntryIni, QStringLiteral("HeadOrdanixInput"), QStringLiteral("YxZq"), QLatin1String(C.Kept), QString());
        OpenScreen();
        EXPECT_EQ(Screen->pickddyxrq->Date(), OrderDay.addDays(C.Days)) << C.Kept;
        // Nothing pulls the keyboard away from the receiving department at the start.
        EXPECT_EQ(FocusName(), QStringLiteral("edtrhbmbm")) << C.Kept;
        CloseScreen();
    }
}

// A department code typed into the date by mistake is no year; a date before the order date goes
// back to it with a word, takes the focus once, and may then be left; the close keeps no period
// that is not after the order date.
TEST_F(TEntryHeadKeys, TheValidUntilDateNeitherTakesAWrongYearNorTrapsTheFocus)
{
    OpenScreen();
    const QDate Start = OrderDay.addDays(7);
    Press(Qt::Key_Backtab, Qt::ShiftModifier); // to the note
    Press(Qt::Key_Backtab, Qt::ShiftModifier); // to the valid-until date, its day highlighted
    ASSERT_EQ(FocusName(), QStringLiteral("pickddyxrq"));
    Press(Qt::Key_Left);
    Press(Qt::Key_Left); // the year
    Digits(QStringLiteral("0201"));
    EXPECT_EQ(Screen->pickddyxrq->Date(), Start);

    Digits(QStringLiteral("2025"));
    ASSERT_EQ(Screen->pickddyxrq->Date(), Start.addYears(-1));
    {
        TDialogAnswerer Answerer;
        Answerer.PressKey(Qt::Key_Return);
        Press(Qt::Key_Tab);
        ASSERT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Answerer.Caption(), QStringLiteral("提示"));
        EXPECT_TRUE(Answerer.Text().contains(QStringLiteral("订单有效日期不能早于订单日期"))) << Answerer.Text().toStdString();
    }
    EXPECT_EQ(Screen->pickddyxrq->Date(), OrderDay);
    EXPECT_EQ(FocusName(), QStringLiteral("pickddyxrq"));

    // Left as it is now: the head is free to work in.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("edtrhbmbm"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("edtrhbmmc"));
    EXPECT_EQ(Screen->pickddyxrq->Date(), OrderDay);

    CloseScreen();
    EXPECT_EQ(KeptDays(), QStringLiteral("<none>"));

    // A valid-until date after the order date is kept as its number of days.
    OpenScreen();
    Screen->pickddyxrq->SetDate(OrderDay.addDays(10));
    CloseScreen();
    EXPECT_EQ(KeptDays(), QStringLiteral("10"));
}

// The rule of the head: a valid-until date equal to the order date, set while the focus was
// elsewhere, takes the focus on the next enter or exit of a head edit, and only that once.
TEST_F(TEntryHeadKeys, AnEqualValidUntilDateTakesTheFocusOnce)
{
    OpenScreen();
    Screen->pickddyxrq->SetDate(OrderDay);
    Press(Qt::Key_Tab); // leaving the receiving department's code
    EXPECT_EQ(FocusName(), QStringLiteral("pickddyxrq"));
    Screen->edtrhbmbm->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("edtrhbmmc"));
}

// Alt+Down in the empty note opens the panel; the arrows pick the day, Tab goes on to the time,
// Enter writes both into the note; Esc closes the panel without asking to leave the screen.
TEST_F(TEntryHeadKeys, TheNotesDateAndTimePanelWorksByKeys)
{
    OpenScreen();
    Screen->edtdhbz->setFocus();
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Screen->Pnldhbzdatetime->isVisible());
    ASSERT_TRUE(Screen->McDhbz->isAncestorOf(Focus()));
    const QDate Day = Screen->McDhbz->selectedDate().addDays(1);
    Press(Qt::Key_Right);
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("Fdtdhbz"));
    Digits(QStringLiteral("0930"));
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QStringLiteral("btnSelect"));
    Press(Qt::Key_Tab); // round again inside the panel
    EXPECT_TRUE(Screen->McDhbz->isAncestorOf(Focus()));
    Press(Qt::Key_Return);
    EXPECT_FALSE(Screen->Pnldhbzdatetime->isVisible());
    EXPECT_EQ(Screen->edtdhbz->Text(), Day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:30:00"));
    EXPECT_EQ(FocusName(), QStringLiteral("edtdhbz"));

    Screen->edtdhbz->clear();
    Press(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Screen->Pnldhbzdatetime->isVisible());
    Press(Qt::Key_Escape); // the watch fails the test on an exit question
    EXPECT_FALSE(Screen->Pnldhbzdatetime->isVisible());
    EXPECT_TRUE(Screen->edtdhbz->Text().isEmpty());
    EXPECT_EQ(FocusName(), QStringLiteral("edtdhbz"));
    EXPECT_TRUE(Screen->isVisible());
}

// Ctrl+T opens the template list (the arrows and Enter choose), Ctrl+M turns multi-pack entry
// off and on; both are kept at the close.
TEST_F(TEntryHeadKeys, TheTemplateListAndMultiPackAreReachedByKeys)
{
    OpenScreen();
    ASSERT_GE(Screen->ChkTemplate->count(), 2);
    ASSERT_EQ(Screen->ChkTemplate->currentIndex(), 0);
    Press(Qt::Key_T, Qt::ControlModifier);
    QWidget* Popup = QApplication::activePopupWidget();
    ASSERT_NE(Popup, nullptr);
    KeyTo(Popup, Qt::Key_Down);
    KeyTo(Popup, Qt::Key_Return, None, QStringLiteral("\r"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Screen->ChkTemplate->currentIndex(), 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    ASSERT_TRUE(Screen->Cbpack->Checked());
    Press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(Screen->Cbpack->Checked());
    CloseScreen();
    EXPECT_EQ(ReadIni(EntryIni, QStringLiteral("HeadOrdanixInput"), QStringLiteral("MorePack"), QString(), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(ReadIni(EntryIni, QStringLiteral("HeadOrdanixInput"), QStringLiteral("PrintTemplate"), QString(), QString()),
              QStringLiteral("1"));
}

// The import's log has the keyboard while it shows: the order behind it takes no key, Tab moves
// between the log and "确  定", Enter or Esc closes it (Esc without the exit question), and the
// keyboard goes back where it was.
TEST_F(TEntryHeadKeys, TheImportLogTakesTheKeysUntilItCloses)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    QFile File(Dir.filePath(QStringLiteral("two.txt")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("100100001,12\n100100002,6\n");
    File.close();
    for (const int Closing : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(Closing == Qt::Key_Return ? "Enter" : "Esc");
        Screen->sgdInput->setFocus();
        QWidget* Before = Focus();
        TDialogAnswerer Answerer;
        Answerer.ChooseFile(File.fileName());
        if (Screen->Lines.Count() > 0)
            Answerer.PressButton(QStringLiteral("btnYes"));
        Press(Qt::Key_F8);
        auto* Log = Screen->findChild<TImportLogPanel*>();
        ASSERT_NE(Log, nullptr);
        ASSERT_TRUE(Log->isVisible());
        ASSERT_EQ(Screen->Lines.Count(), 2);
        EXPECT_EQ(Focus(), Log->listInfo);

        const int Row = Screen->sgdInput->Row();
        Screen->sgdInput->setFocus(); // taken back at once
        EXPECT_EQ(Focus(), Log->listInfo);
        Press(Qt::Key_Down);
        Press(Qt::Key_F5); // no stock pop-up
        EXPECT_EQ(Screen->sgdInput->Row(), Row);
        EXPECT_TRUE(FrmJxcListshow.isNull());
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), Log->FlatButton1);
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), Log->listInfo);

        Press(Closing);
        EXPECT_FALSE(Log->isVisible());
        EXPECT_TRUE(Screen->isVisible());
        EXPECT_EQ(Focus(), Before) << (Focus() ? Focus()->objectName().toStdString() : "none") << " "
                                   << (Before ? Before->objectName().toStdString() : "none");
    }
}

// The stock pop-up opened by F5 has the keyboard; F5 there (or Ctrl+Tab) gives it back to the
// grid and leaves the pop-up open, following the line the cursor moves to.
TEST_F(TEntryHeadKeys, TheStockPopUpGivesTheKeysBackAndFollowsTheLine)
{
    OpenScreen();
    PickDepartmentAndSupplier();
    Press(Qt::Key_F7);
    ASSERT_GE(Screen->Lines.Count(), 3);
    Screen->sgdInput->setFocus();
    Screen->sgdInput->MoveCurrent(Screen->sgdInput->Col(), 1);
    const std::pair<int, Qt::KeyboardModifiers> Keys[] = {{Qt::Key_F5, None}, {Qt::Key_Tab, Qt::ControlModifier}};
    for (const auto& [Key, Mods] : Keys) {
        SCOPED_TRACE(Key == Qt::Key_F5 ? "F5" : "Ctrl+Tab");
        if (!FrmJxcListshow)
            Press(Qt::Key_F5);
        ASSERT_FALSE(FrmJxcListshow.isNull());
        TFrmJxcListshow* Popup = FrmJxcListshow;
        // The host gives the keyboard to a window it shows.
        Popup->activateWindow();
        QApplication::setActiveWindow(Popup);
        ASSERT_TRUE(Popup->dgdView->hasFocus());
        const int Row = Screen->sgdInput->Row();
        KeyTo(Popup, Key, Mods);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), Panel.get());
        ASSERT_TRUE(Popup->isVisible());
        Press(Qt::Key_Down);
        ASSERT_EQ(Screen->sgdInput->Row(), Row + 1);
        const TIndentRecord* Line = Screen->Lines.Items(Row);
        EXPECT_TRUE(Popup->windowTitle().startsWith(Line->Spbm)) << Popup->windowTitle().toStdString();
    }
}
