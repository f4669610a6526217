#include "host/CoorDispHost.h"
#include "host/HostMainWindow.h"
#include "platform/win/WinMessages.h"
#include "model/HostProtocol.h"
#include "support/DialogAnswerer.h"
#include "support/IdleHost.h"
#include "support/fixture/HostFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>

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

void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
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

    for (std::size_t i = 0; i < QuarnEntries.size(); ++i) {
        const int ClosedBefore = Closed.Count;
        auto* Action = Window.findChild<QAction*>(QString::fromLatin1(QuarnEntries[i].ExportName));
        ASSERT_NE(Action, nullptr);
        EXPECT_EQ(Action->text(), QString::fromUtf8(QuarnEntries[i].ScreenName));
        // The idle host refuses the entry screen's start-up: one box to answer.
        TDialogAnswerer Answerer;
        if (i == 0)
            Answerer.PressButton(QStringLiteral("btnOK"));
        Action->trigger();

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
    THostMainWindow Window(MakeCom<TIdleHost>().get(), QStringLiteral("0001"));
    TClosedCounter Closed(Window);
    QString Error;
    ASSERT_TRUE(Window.LoadPlugin(QStringLiteral(QUARN_BINARY_DIR "/bin/libquarn.so"), Error));
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK")).PressButton(QStringLiteral("btnOK"));
    ASSERT_TRUE(Window.OpenScreen(0));
    QPointer<QWidget> First = Window.Screen();
    ASSERT_TRUE(Window.OpenScreen(5));
    FlushDeletes();
    EXPECT_TRUE(First.isNull());
    EXPECT_EQ(Closed.Count, 1);
    EXPECT_EQ(Window.Panel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST(HostMainWindow, ShowsTheQueryStartInItsStatusBar)
{
    THostMainWindow Window(MakeCom<TIdleHost>().get(), QStringLiteral("0001"));
    SendMessage(WidgetHandle(&Window), WM_QUERYSTART, 0, 0);
    EXPECT_TRUE(Window.statusBar()->currentMessage().startsWith(QStringLiteral("WM_QUERYSTART")));
}

TEST(HostMainWindow, ALibraryThatIsMissingLeavesTheButtonsDisabled)
{
    THostMainWindow Window(MakeCom<TIdleHost>().get(), QStringLiteral("0001"));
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
    THostMainWindow Window(MakeCom<TIdleHost>().get(), QStringLiteral("0001"));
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
