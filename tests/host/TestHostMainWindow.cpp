#include "host/CoorDispHost.h"
#include "host/HostMainWindow.h"
#include "platform/win/WinMessages.h"
#include "model/HostProtocol.h"
#include "support/DialogAnswerer.h"
#include "support/ScriptedHost.h"
#include "tools/KeyboardInput.h"
#include "support/fixture/HostFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Counts the close notices the host's control receives.
struct TClosedCounter {
    int Count = 0;
    explicit TClosedCounter(THostMainWindow& Window)
    {
        QObject::connect(Window.CloseNotice(), &THostCloseNotice::ScreenClosed, [this] { ++Count; });
    }
};

// A host that refuses every call: the screens' start-up fails.
TComPtr<TScriptedHost> RefusingHost()
{
    auto Host = MakeCom<TScriptedHost>();
    Host->RefuseUnscripted = true;
    return Host;
}

void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The host window over the fixture database, shown, with the plug-in loaded.
struct TFixtureWindow {
    QTemporaryDir Dir;
    std::unique_ptr<THostMainWindow> Window;
    TFixtureWindow()
    {
        quarnhost::THostOptions Options;
        Options.DatabasePath = Dir.filePath(QStringLiteral("window.db"));
        Options.Clock = FixtureClock();
        CreateHostFixture(Options.DatabasePath);
        Window = std::make_unique<THostMainWindow>(quarnhost::TCoorDispHost::Create(Options).get(),
                                                   QStringLiteral("0001"));
        Window->show();
        QApplication::setActiveWindow(Window.get());
        QString Error;
        EXPECT_TRUE(Window->LoadPlugin(QStringLiteral(QUARN_BINARY_DIR "/bin/libquarn.so"), Error))
            << Error.toStdString();
    }
};

// A key as the window system delivers it: to the active window, or nowhere when none is.
bool KeyToActiveWindow(int Key, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
{
    for (int i = 0; i < 20 && !QApplication::activeWindow(); ++i)
        QCoreApplication::processEvents();
    QWidget* Active = QApplication::activeWindow();
    if (!Active)
        return false;
    KeyTo(Active, Key, Mods, Text);
    return true;
}

} // namespace

TEST(HostMainWindow, OpensEachScreenOfThePluginInItsPanel)
{
    // The screens start up on the fixture database.
    QTemporaryDir Dir;
    quarnhost::THostOptions Options;
    Options.DatabasePath = Dir.filePath(QStringLiteral("window.db"));
    Options.Clock = FixtureClock();
    CreateHostFixture(Options.DatabasePath);
    THostMainWindow Window(quarnhost::TCoorDispHost::Create(Options).get(), QStringLiteral("0001"));
    TClosedCounter Closed(Window);
    Window.show();
    QString Error;
    ASSERT_TRUE(Window.LoadPlugin(QStringLiteral(QUARN_BINARY_DIR "/bin/libquarn.so"), Error))
        << Error.toStdString();

    auto* Screens = Window.findChild<QMenu*>(QStringLiteral("mnuScreens"));
    ASSERT_NE(Screens, nullptr);
    for (std::size_t i = 0; i < QuarnEntries.size(); ++i) {
        const int ClosedBefore = Closed.Count;
        // The tool bar's button and the menu's entry are one action, opened by its key.
        auto* Action = Window.findChild<QAction*>(QString::fromLatin1(QuarnEntries[i].ExportName));
        ASSERT_NE(Action, nullptr);
        EXPECT_EQ(Action->text(), QString::fromUtf8(QuarnEntries[i].ScreenName));
        EXPECT_TRUE(Screens->actions().contains(Action));
        const int Key = Qt::Key_1 + int(i);
        EXPECT_EQ(Action->shortcut(), QKeySequence(Qt::CTRL | Key));
        TDialogAnswerer Answerer;
        if (i == 0)
            Answerer.PressButton(QStringLiteral("btnOK"));
        KeyTo(&Window, Key, Qt::ControlModifier);

        QPointer<QWidget> Screen = Window.Screen();
        ASSERT_TRUE(Screen) << QuarnEntries[i].ExportName;
        EXPECT_EQ(Screen->parentWidget(), Window.Panel());
        EXPECT_EQ(Screen->windowTitle(), QString::fromUtf8(QuarnEntries[i].ScreenName));
        QWidget* Main = Screen->findChild<QWidget*>(QStringLiteral("PanelMain"));
        ASSERT_NE(Main, nullptr);
        EXPECT_EQ(Main->size(), Window.Panel()->size());

        // The host follows a resized panel with its resize message.
        Window.resize(Window.width() - 20 - int(i), Window.height() - 10);
        QCoreApplication::processEvents();
        EXPECT_EQ(Main->size(), Window.Panel()->size());

        // A screen whose start-up failed has closed itself by now.
        FlushDeletes();
        if (Screen)
            Screen->close();
        FlushDeletes();
        EXPECT_EQ(Closed.Count, ClosedBefore + 1);
        EXPECT_TRUE(Screen.isNull());
    }
}

TEST(HostMainWindow, OpeningAnotherScreenClosesTheOneOpen)
{
    THostMainWindow Window(RefusingHost().get(), QStringLiteral("0001"));
    TClosedCounter Closed(Window);
    QString Error;
    ASSERT_TRUE(Window.LoadPlugin(QStringLiteral(QUARN_BINARY_DIR "/bin/libquarn.so"), Error));
    TDialogAnswerer Answerer;
    // The entry screen's start-up refused, its exit question answered Yes, then the viewer's
    // start-up refused.
    Answerer.PressButton(QStringLiteral("btnOK")).PressButton(QStringLiteral("btnYes")).PressButton(QStringLiteral("btnOK"));
    ASSERT_TRUE(Window.OpenScreen(0));
    QPointer<QWidget> First = Window.Screen();
    ASSERT_TRUE(Window.OpenScreen(5));
    FlushDeletes();
    EXPECT_TRUE(First.isNull());
    EXPECT_EQ(Closed.Count, 1);
    EXPECT_EQ(Window.Panel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(HostMainWindow, ShowsTheQueryStartInItsStatusBarByTheHostsClock)
{
    QTemporaryDir Dir;
    quarnhost::THostOptions Options;
    Options.DatabasePath = Dir.filePath(QStringLiteral("clock.db"));
    Options.Clock = QDateTime(QDate(2026, 1, 15), QTime(3, 4, 5));
    THostMainWindow Window(quarnhost::TCoorDispHost::Create(Options).get(), QStringLiteral("0001"));
    SendMessage(WidgetHandle(&Window), WM_QUERYSTART, 0, 0);
    // In the user's words, not the message's name, at the time the screens see.
    EXPECT_EQ(Window.statusBar()->currentMessage(), QStringLiteral("查询开始 03:04:05"));
}

TEST(HostMainWindow, ALibraryThatIsMissingLeavesTheButtonsDisabled)
{
    THostMainWindow Window(RefusingHost().get(), QStringLiteral("0001"));
    QString Error;
    EXPECT_FALSE(Window.LoadPlugin(QStringLiteral(QUARN_BINARY_DIR "/bin/no-such-plugin.so"), Error));
    EXPECT_FALSE(Error.isEmpty());
    for (QAction* Action : Window.findChildren<QAction*>()) {
        if (Action->objectName().startsWith(QStringLiteral("GetQuarnForm"))) {
            EXPECT_FALSE(Action->isEnabled());
        }
    }
    EXPECT_FALSE(Window.OpenScreen(0));
}

TEST(HostMainWindow, FileExitClosesTheWindowWithoutATitleBar)
{
    THostMainWindow Window(RefusingHost().get(), QStringLiteral("0001"));
    Window.show();
    auto* Exit = Window.findChild<QAction*>(QStringLiteral("actExit"));
    ASSERT_NE(Exit, nullptr);
    EXPECT_EQ(Exit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    auto* File = Window.findChild<QMenu*>(QStringLiteral("mnuFile"));
    ASSERT_NE(File, nullptr);
    EXPECT_TRUE(File->actions().contains(Exit));
    Exit->trigger();
    EXPECT_FALSE(Window.isVisible());
}

// Without a window manager nobody hands the keyboard back when a box closes: the host does.
TEST(HostMainWindow, KeysReachTheScreenAgainWhenABoxCloses)
{
    TFixtureWindow Fixture;
    THostMainWindow& Window = *Fixture.Window;
    ASSERT_TRUE(KeyToActiveWindow(Qt::Key_3, Qt::ControlModifier));
    QWidget* Screen = Window.Screen();
    ASSERT_NE(Screen, nullptr);
    // Confirmed: the question, the success box and the fixture's "no further order" are each
    // closed with Enter.
    TDialogAnswerer Answerer;
    Answerer.PressKey(Qt::Key_Return).PressKey(Qt::Key_Return).PressKey(Qt::Key_Return);
    ASSERT_TRUE(KeyToActiveWindow(Qt::Key_F5));
    ASSERT_GE(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Caption, QStringLiteral("信息"));

    for (int i = 0; i < 20 && !QApplication::activeWindow(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &Window);
    // The caret is drawn where the keys go.
    QWidget* Focus = QApplication::focusWidget();
    ASSERT_NE(Focus, nullptr);
    EXPECT_TRUE(Screen->isAncestorOf(Focus) && Focus->hasFocus());
    ASSERT_TRUE(KeyToActiveWindow(Qt::Key_F1)) << "no window has the keyboard";
    auto* Note = Screen->findChild<QWidget*>(QStringLiteral("RopHelp"));
    ASSERT_NE(Note, nullptr);
    EXPECT_TRUE(Note->isVisible());
    Note->close();
}

// A tool window left open beside the screen (the stock pop-up) does not take the keyboard when a
// box closes that was opened while the screen had it: the screen gets it back, also when a second
// box follows the first at once (the import's file dialog, then its question).
TEST(HostMainWindow, ABoxGivesTheKeyboardBackToTheWindowItCameFrom)
{
    THostMainWindow Window(RefusingHost().get(), QStringLiteral("0001"));
    auto* Edit = new QLineEdit(Window.Panel());
    Window.show();
    QWidget Tool(&Window, Qt::Tool);
    new QLineEdit(&Tool);
    Tool.show();
    QCoreApplication::processEvents();
    // The tool window gives the keyboard back, as the pop-up does on its key.
    Window.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &Window);
    Edit->setFocus();

    TDialogAnswerer Answerer;
    Answerer.PressKey(Qt::Key_Return).PressKey(Qt::Key_Return);
    QMessageBox::information(&Window, QStringLiteral("提示"), QStringLiteral("已保存"));
    QMessageBox::question(&Window, QStringLiteral("提问"), QStringLiteral("确认要导入吗？"));
    ASSERT_EQ(Answerer.Answered(), 2);
    for (int i = 0; i < 20 && QApplication::activeWindow() != &Window; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &Window);
    EXPECT_TRUE(Tool.isVisible());
}

// Leaving the entry screen by the host's menu asks the screen's own exit question; No keeps it.
TEST(HostMainWindow, LeavingTheOpenScreenAsksItsExitQuestion)
{
    struct TCase {
        const char* Name;
        int Key;
    };
    for (const TCase& Case : {TCase{"quit", Qt::Key_Q}, TCase{"another screen", Qt::Key_6}}) {
        TFixtureWindow Fixture;
        THostMainWindow& Window = *Fixture.Window;
        ASSERT_TRUE(KeyToActiveWindow(Qt::Key_1, Qt::ControlModifier));
        QPointer<QWidget> Entry = Window.Screen();
        ASSERT_TRUE(Entry);
        auto* Note = Entry->findChild<QLineEdit*>(QStringLiteral("edtdhbz"));
        ASSERT_NE(Note, nullptr);
        Note->setText(QStringLiteral("上午送货"));

        TDialogAnswerer No;
        No.PressButton(QStringLiteral("btnNo"));
        ASSERT_TRUE(KeyToActiveWindow(Case.Key, Qt::ControlModifier));
        ASSERT_EQ(No.Answered(), 1) << Case.Name;
        EXPECT_TRUE(No.Text().startsWith(QStringLiteral("你确认要退出"))) << Case.Name;
        FlushDeletes();
        EXPECT_TRUE(Window.isVisible()) << Case.Name;
        ASSERT_TRUE(Entry) << Case.Name;
        EXPECT_EQ(Window.Screen(), Entry.data());
        EXPECT_EQ(Note->text(), QStringLiteral("上午送货"));

        TDialogAnswerer Yes;
        Yes.PressButton(QStringLiteral("btnYes"));
        ASSERT_TRUE(KeyToActiveWindow(Case.Key, Qt::ControlModifier));
        EXPECT_EQ(Yes.Answered(), 1) << Case.Name;
        FlushDeletes();
        EXPECT_TRUE(Entry.isNull()) << Case.Name;
        EXPECT_EQ(Window.isVisible(), Case.Key != Qt::Key_Q) << Case.Name;
    }
}

// The import's file dialog and the standard buttons speak as the screens do.
TEST(HostMainWindow, QtsOwnDialogsSpeakChinese)
{
    const std::unique_ptr<QTranslator> Translator(InstallQtTranslations());
    ASSERT_NE(Translator, nullptr) << "Qt's translations are not installed (qt6-translations-l10n)";
    QFileDialog Dialog(nullptr, QStringLiteral("导入"));
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList Texts;
    for (const QAbstractButton* Button : Dialog.findChildren<QAbstractButton*>())
        Texts << Button->text();
    for (const QLabel* Label : Dialog.findChildren<QLabel*>())
        Texts << Label->text();
    EXPECT_TRUE(Texts.contains(QStringLiteral("取消"))) << Texts.join(u'|').toStdString();
    EXPECT_FALSE(Texts.contains(QStringLiteral("&Open")) || Texts.contains(QStringLiteral("Cancel")))
        << Texts.join(u'|').toStdString();
}
