// The entry and change screens walked by keys alone, as a buyer enters orders all day: each step
// types into the focus widget and presses one key; the pick lists and the boxes it opens are
// answered by keys too; then the focus must be where the next key is meant to go.
#include "EntryTestFixture.h"

#include "entry/UnitJxcListShow.h"
#include "entry/UnitOrdanixModify.h"
#include "platform/widgets/RopWin.h"
#include "tools/KeyboardInput.h"
#include "support/fixture/HostFixture.h"

#include <QDir>

#include <vector>

using namespace ordercol;

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

// A key with the text the keyboard gives it.
void KeyAt(QWidget* Window, int Key, Qt::KeyboardModifiers Mods)
{
    KeyTo(Window, Key, Mods, Key == Qt::Key_Return ? QStringLiteral("\r") : QString());
}

struct TEntryStep {
    const char* Does;          // what the step is for, named in a failure
    QString Typed;             // typed into the focus widget first
    int Key;
    Qt::KeyboardModifiers Mods;
    std::vector<int> ListKeys; // keys for the pick list the step opens
    std::vector<int> Answers;  // one key per box the step opens, in order
    const char* Focus;         // object name of the focus widget afterwards; null: screen closed
    int Col = -1;              // the grid's current column afterwards, when it matters
};

class TKeyboardWalkEntry : public TEntryScreenTest {
protected:
    void OpenModify()
    {
        // The change screen needs pending orders: the fixture with its orders.
        SqlHost.reset();
        const QString Path = Dir.filePath(QStringLiteral("orders.db"));
        CreateHostFixture(Path);
        quarnhost::THostOptions Opt;
        Opt.DatabasePath = Path;
        Opt.OperatorCode = QStringLiteral("0001");
        Opt.Clock = FixtureClock();
        SqlHost = quarnhost::TCoorDispHost::Create(Opt);
        Panel = std::make_unique<QWidget>();
        Panel->resize(1180, 640);
        Panel->show();
        OpenQuarnScreen(0, nullptr, QStringLiteral("0001"), Panel.get(), SqlHost.get(),
                        [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixModify(Owner); });
        Screen = Panel->findChild<TFrmOrdanixModify*>();
        QApplication::setActiveWindow(Panel.get());
        QCoreApplication::processEvents();
    }

    // The focus widget's name; the grid's cell editor counts as the grid.
    QString FocusName()
    {
        if (Panel && QApplication::activeWindow() != Panel.get())
            QApplication::setActiveWindow(Panel.get());
        QWidget* F = Panel->focusWidget();
        if (F && Screen && Screen->sgdInput->isAncestorOf(F))
            return QStringLiteral("sgdInput");
        return F ? F->objectName() : QStringLiteral("<none>");
    }

    void Walk(const std::vector<TEntryStep>& Steps)
    {
        for (const TEntryStep& S : Steps) {
            SCOPED_TRACE(S.Does);
            // The list is waited for in a local loop: its keys come from a timer meanwhile.
            std::vector<int> ListKeys = S.ListKeys;
            QTimer ListTimer;
            ListTimer.setInterval(10);
            QObject::connect(&ListTimer, &QTimer::timeout, [&] {
                if (!ListKeys.empty() && List() && List()->isVisible()) {
                    const int K = ListKeys.front();
                    ListKeys.erase(ListKeys.begin());
                    KeyAt(Panel.get(), K, Qt::NoModifier);
                }
            });
            ListTimer.start();
            TDialogAnswerer Answerer;
            for (int A : S.Answers) {
                // C is the Alt+letter of the column chooser's Cancel.
                const auto Mods = A == Qt::Key_C ? Qt::AltModifier : Qt::NoModifier;
                Answerer.Do([A, Mods](QWidget* Dialog) { KeyAt(Dialog, A, Mods); });
            }
            if (!S.Typed.isEmpty())
                Type(S.Typed);
            if (S.Key != Qt::Key_unknown) {
                if (Panel && QApplication::activeWindow() != Panel.get())
                    QApplication::setActiveWindow(Panel.get());
                KeyAt(Panel.get(), S.Key, S.Mods);
            }
            QCoreApplication::processEvents();
            EXPECT_TRUE(ListKeys.empty()) << "the list did not come";
            EXPECT_EQ(Answerer.Answered(), int(S.Answers.size()));
            if (!S.Focus) {
                EXPECT_TRUE(!Screen || !Screen->isVisible());
                return;
            }
            ASSERT_TRUE(Screen && Screen->isVisible());
            EXPECT_EQ(FocusName().toStdString(), S.Focus);
            if (S.Col >= 0) {
                EXPECT_EQ(Screen->sgdInput->Col(), S.Col);
            }
        }
    }
};

// A new order from the head to the save and on to the next one, then the head's way back, the
// refusals that send the focus to the field at fault, and the exit.
TEST_F(TKeyboardWalkEntry, EntryScreen)
{
    OpenScreen();
    // F1 shows the help note of the keys; Esc closes it.
    KeyAt(Panel.get(), Qt::Key_F1, None);
    ASSERT_TRUE(Screen->RopHelp->isVisible());
    KeyAt(Screen->RopHelp, Qt::Key_Escape, None);
    EXPECT_FALSE(Screen->RopHelp->isVisible());
    Walk({{"opens on the receiving department", {}, Qt::Key_unknown, None, {}, {}, "edtrhbmbm"},
          {"a code with one match goes on to the supplier", "0201", Qt::Key_Return, None, {}, {}, "edtchbmbm"},
          {"Esc in the supplier list comes back", "0", Qt::Key_Return, None, {Qt::Key_Escape}, {}, "edtchbmbm"},
          {"Enter in the list picks and goes to the grid", {}, Qt::Key_Return, None, {Qt::Key_Return}, {},
           "sgdInput", Spbm},
          {"a goods code goes on to the quantity", "100100001", Qt::Key_Return, None, {}, {}, "sgdInput", Loose},
          {"the quantity goes on to the price", "30", Qt::Key_Return, None, {}, {}, "sgdInput", Dhdj},
          {"F4 marks the next goods a gift", {}, Qt::Key_F4, None, {}, {}, "sgdInput", Dhdj}});
    EXPECT_TRUE(Screen->btnpresent->Down());
    Walk({{"F4 again: no gift", {}, Qt::Key_F4, None, {}, {}, "sgdInput", Dhdj},
          {"F6 options, Esc cancels", {}, Qt::Key_F6, None, {}, {Qt::Key_Escape}, "sgdInput", Dhdj},
          {"F6 options, Enter takes them", {}, Qt::Key_F6, None, {}, {Qt::Key_Return}, "sgdInput", Dhdj}});
    EXPECT_FALSE(Screen->btnpresent->Down());
    // The stock pop-up takes the keys until Esc closes it.
    KeyAt(Panel.get(), Qt::Key_F5, None);
    QCoreApplication::processEvents();
    const QPointer<TFrmJxcListshow> Pop = FrmJxcListshow;
    ASSERT_TRUE(Pop && Pop->isVisible());
    EXPECT_TRUE(Pop->isAncestorOf(QApplication::focusWidget()));
    KeyAt(Pop, Qt::Key_Escape, None);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!Pop || !Pop->isVisible());
    Walk({{"back on the line", {}, Qt::Key_unknown, None, {}, {}, "sgdInput", Dhdj},
          {"Down on the last line opens the next row", {}, Qt::Key_Down, None, {}, {}, "sgdInput"},
          {"a second goods", "100100002", Qt::Key_Return, None, {}, {}, "sgdInput", Loose},
          {"a zero quantity is refused, the cursor stays on it", "0", Qt::Key_Return, None, {}, {Qt::Key_Return},
           "sgdInput", Loose},
          {"a quantity then", "5", Qt::Key_Return, None, {}, {}, "sgdInput", Dhdj},
          {"Up to the first line", {}, Qt::Key_Up, None, {}, {}, "sgdInput", Dhdj},
          {"Ctrl+I inserts a line there, at its goods code", {}, Qt::Key_I, Ctrl, {}, {}, "sgdInput", Spbm},
          {"its goods", "100100003", Qt::Key_Return, None, {}, {}, "sgdInput", Loose},
          {"its quantity", "2", Qt::Key_Return, None, {}, {}, "sgdInput", Dhdj},
          {"Ctrl+D deletes it again", {}, Qt::Key_D, Ctrl, {}, {}, "sgdInput"},
          {"Ctrl+S saves, the next bill starts at its head", {}, Qt::Key_S, Ctrl, {}, {}, "edtrhbmbm"},
          {"Shift+Tab to the note", {}, Qt::Key_Backtab, Shift, {}, {}, "edtdhbz"},
          {"Shift+Tab once past the valid-until date", {}, Qt::Key_Backtab, Shift, {}, {}, "pickddyxrq"},
          {"Shift+Tab to the order date", {}, Qt::Key_Backtab, Shift, {}, {}, "edtddrq"},
          {"Tab", {}, Qt::Key_Tab, None, {}, {}, "pickddyxrq"},
          {"Tab", {}, Qt::Key_Tab, None, {}, {}, "edtdhbz"},
          {"Tab to the receiving department", {}, Qt::Key_Tab, None, {}, {}, "edtrhbmbm"},
          {"Down to the supplier", {}, Qt::Key_Down, None, {}, {}, "edtchbmbm"},
          {"Down into the grid without a supplier: refused", {}, Qt::Key_Down, None, {}, {Qt::Key_Return},
           "edtchbmbm"},
          {"F3 columns, Alt+C", {}, Qt::Key_F3, None, {}, {Qt::Key_C}, "edtchbmbm"},
          {"Esc asks; Enter stays", {}, Qt::Key_Escape, None, {}, {Qt::Key_Return}, "edtchbmbm"},
          {"Esc asks; Y leaves", {}, Qt::Key_Escape, None, {}, {Qt::Key_Y}, nullptr}});
}

// The change screen: browsing, the number search, the refused line, the delete and the exit
// questions, whose default answers keep the order.
TEST_F(TKeyboardWalkEntry, ChangeScreen)
{
    OpenModify();
    ASSERT_TRUE(Screen);
    auto* M = static_cast<TFrmOrdanixModify*>(Screen.data());
    Walk({{"opens on the grid", {}, Qt::Key_unknown, None, {}, {}, "sgdInput"},
          {"F11 after the last", {}, Qt::Key_F11, None, {}, {Qt::Key_Return}, "sgdInput"},
          {"F9 first order", {}, Qt::Key_F9, None, {}, {}, "sgdInput"},
          {"F10 before the first", {}, Qt::Key_F10, None, {}, {Qt::Key_Return}, "sgdInput"},
          {"F12 last order", {}, Qt::Key_F12, None, {}, {}, "sgdInput"},
          {"F2 bill number, Esc keeps it", {}, Qt::Key_F2, None, {}, {Qt::Key_Escape}, "sgdInput"}});
    M->sgdInput->MoveCurrent(Packs, 1);
    Walk({{"no whole packs", "0", Qt::Key_Return, None, {}, {}, "sgdInput", Loose},
          {"no loose units: refused, back at the quantity", "0", Qt::Key_Down, None, {}, {Qt::Key_Return},
           "sgdInput", Packs}});
    EXPECT_EQ(M->sgdInput->Row(), 1);
    Walk({{"Ctrl+X asks; Enter keeps the order", {}, Qt::Key_X, Ctrl, {}, {Qt::Key_Return}, "sgdInput"},
          {"Esc asks; Enter stays", {}, Qt::Key_Escape, None, {}, {Qt::Key_Return}, "sgdInput"},
          {"Esc asks; Y leaves", {}, Qt::Key_Escape, None, {}, {Qt::Key_Y}, nullptr}});
}

// With print templates the save offers to print: Esc declines, Enter prints; either way the next
// bill starts at its head.
class TKeyboardWalkEntryPrint : public TKeyboardWalkEntry {
protected:
    void SetUp() override
    {
        TemplateDir = QStringLiteral(QUARN_SOURCE_DIR "/host/templates");
        TKeyboardWalkEntry::SetUp();
        WriteIni(EntryIni, "Report", "PdfFolder", PdfDir.path() + QLatin1Char('/'), "");
    }
    QTemporaryDir PdfDir;
};

TEST_F(TKeyboardWalkEntryPrint, SaveAndPrintOffer)
{
    OpenScreen();
    const std::vector<TEntryStep> Bill{
        {"receiving department", "0201", Qt::Key_Return, None, {}, {}, "edtchbmbm"},
        {"supplier", "01", Qt::Key_Return, None, {}, {}, "sgdInput", Spbm},
        {"goods", "100100001", Qt::Key_Return, None, {}, {}, "sgdInput", Loose},
        {"quantity", "5", Qt::Key_Return, None, {}, {}, "sgdInput", Dhdj}};
    Walk(Bill);
    Walk({{"Ctrl+S, Esc: not printed", {}, Qt::Key_S, Ctrl, {}, {Qt::Key_Escape}, "edtrhbmbm"}});
    EXPECT_TRUE(QDir(PdfDir.path()).entryList(QDir::Files).isEmpty());
    Walk(Bill);
    Walk({{"Ctrl+S, Enter: printed", {}, Qt::Key_S, Ctrl, {}, {Qt::Key_Return}, "edtrhbmbm"}});
    EXPECT_EQ(QDir(PdfDir.path()).entryList(QDir::Files).size(), 1);
}

} // namespace
