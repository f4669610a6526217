/*
 * Hosts screens from a plug-in library inside one main window. The screen actions on the tool bar
 * and menu stay disabled until LoadPlugin has resolved one entry per QuarnEntries item. OpenScreen
 * first closes any open screen, then calls the entry with FPanel as parent, and takes the new
 * visible child of the panel as FScreen. Window messages tie the two together: the hidden close
 * notice turns WM_FORMCLOSED into ScreenClosed, panel resizes go out as WM_FORMRESIZE, and
 * WM_QUERYSTART shows the host's clock. closeEvent keeps the window open while the screen refuses
 * to close.
 */
#include "host/HostMainWindow.h"

#include "host/HostWindowFocus.h"

#include "platform/win/EventGuard.h"
#include "platform/win/WinMessages.h"
#include "model/HostProtocol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTranslator>
#include <QVBoxLayout>

// Loads Qt's base translations for Chinese (China) from Qt's translation directory; the
// application object owns the translator, and on failure it is deleted and nullptr returned, so
// Qt's default texts stay.
QTranslator* InstallQtTranslations()
{
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (!Translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete Translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(Translator);
    return Translator;
}

// Never shown; it serves only as the target that the screens' window messages are sent to.
THostCloseNotice::THostCloseNotice(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("HostCloseNotice"));
    hide();
}

bool THostCloseNotice::event(QEvent* Event)
{
    TMessage Message;
    // Only WM_FORMCLOSED is consumed; every other event goes on to QWidget.
    if (ReadWindowMessage(Event, Message) && Message.Msg == WM_FORMCLOSED) {
        emit ScreenClosed();
        return true;
    }
    return QWidget::event(Event);
}

THostMainWindow::THostMainWindow(ICoorDispPtr Host, const QString& OperatorCode, QWidget* Parent)
    : QMainWindow(Parent), FHost(std::move(Host)), FOperatorCode(OperatorCode)
{
    setObjectName(QStringLiteral("HostMainWindow"));
    setWindowTitle(QStringLiteral("直配订单 - quarn-host"));

    // Under a bare X server there is no title bar to close the window with.
    QMenu* FileMenu = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    FileMenu->setObjectName(QStringLiteral("mnuFile"));
    QAction* ExitAction = FileMenu->addAction(QStringLiteral("退出(&X)"));
    ExitAction->setObjectName(QStringLiteral("actExit"));
    ExitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ExitAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(ExitAction, &QAction::triggered, this, &QWidget::close);

    // Each screen from the tool bar, and from the menu by the keyboard (Ctrl+1 to Ctrl+7, keys
    // the screens leave free). Both are one action.
    QMenu* ScreenMenu = menuBar()->addMenu(QStringLiteral("屏幕(&S)"));
    ScreenMenu->setObjectName(QStringLiteral("mnuScreens"));
    auto* Bar = addToolBar(QStringLiteral("screens"));
    Bar->setObjectName(QStringLiteral("tbScreens"));
    Bar->setMovable(false);
    // Action i gets Ctrl+(1+i), so i = 2 gives Ctrl+3; the lambda copies i, so each action opens
    // its own screen.
    for (std::size_t i = 0; i < QuarnEntries.size(); ++i) {
        QAction* Action = Bar->addAction(QString::fromUtf8(QuarnEntries[i].ScreenName));
        Action->setObjectName(QString::fromLatin1(QuarnEntries[i].ExportName));
        Action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
        // Enabled only in LoadPlugin, once every entry has resolved.
        Action->setEnabled(false);
        connect(Action, &QAction::triggered, this, [this, i] { OpenScreen(static_cast<int>(i)); });
        ScreenMenu->addAction(Action);
        FActions[i] = Action;
    }

    new THostWindowFocus(this);

    auto* Central = new QWidget(this);
    auto* Layout = new QVBoxLayout(Central);
    Layout->setContentsMargins(0, 0, 0, 0);
    FPanel = new QWidget(Central);
    FPanel->setObjectName(QStringLiteral("HostPanel"));
    // Lets eventFilter see the panel's resizes.
    FPanel->installEventFilter(this);
    Layout->addWidget(FPanel);
    // Parented to Central but not in the layout, so it takes no space.
    FCloseNotice = new THostCloseNotice(Central);
    connect(FCloseNotice, &THostCloseNotice::ScreenClosed, this, &THostMainWindow::ScreenClosed);
    setCentralWidget(Central);

    statusBar()->showMessage(QStringLiteral("操作员 %1").arg(FOperatorCode));
    resize(1024, 700);
}

THostMainWindow::~THostMainWindow()
{
    // Screens are objects of the plug-in: they go before the library could.
    delete FPanel;
    FPanel = nullptr;
}

// Stops at the first export that fails to resolve, keeping entries resolved before it; Error is
// set only on failure.
bool THostMainWindow::LoadPlugin(const QString& LibraryPath, QString& Error)
{
    FLibrary.setFileName(LibraryPath);
    if (!FLibrary.load()) {
        Error = FLibrary.errorString();
        return false;
    }
    for (std::size_t i = 0; i < QuarnEntries.size(); ++i) {
        FEntries[i] = reinterpret_cast<TGetQuarnForm>(FLibrary.resolve(QuarnEntries[i].ExportName));
        if (!FEntries[i]) {
            Error = FLibrary.errorString();
            return false;
        }
    }
    for (QAction* Action : FActions)
        Action->setEnabled(true);
    statusBar()->showMessage(QStringLiteral("已装入 %1").arg(LibraryPath));
    return true;
}

bool THostMainWindow::OpenScreen(int Index)
{
    // Before a successful load every entry is null, so this returns false.
    if (Index < 0 || Index >= static_cast<int>(FEntries.size()) || !FEntries[Index])
        return false;
    // A screen that refuses to close, such as one keeping an unsaved order, stops the new one from
    // opening.
    if (!CloseScreen())
        return false;
    // The new screen is recognised as a direct child that was not here before the call and is
    // visible; if there are several, the last one found wins.
    const auto Before = FPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const bool Done = GuardEvent(this, [&] {
        // The host stays owned by FHost; the entry receives only the raw pointer.
        FEntries[Index](WidgetHandle(this), FCloseNotice, FOperatorCode, FPanel, FHost.get());
    });
    // Cleared even when the call fails, so an earlier screen is never taken as the new one.
    FScreen = nullptr;
    for (QWidget* Child : FPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!Before.contains(Child) && !Child->isHidden())
            FScreen = Child;
    if (FScreen)
        statusBar()->showMessage(QString::fromUtf8(QuarnEntries[Index].ScreenName));
    return Done && FScreen;
}

bool THostMainWindow::CloseScreen()
{
    // No screen, or a hidden one, counts as already closed.
    if (!FScreen || FScreen->isHidden())
        return true;
    // The screen's exit button asks what the screen asks on Esc (the order screens: whether to
    // drop the order being entered).
    QAbstractButton* Exit = nullptr;
    for (auto* Button : FScreen->findChildren<QAbstractButton*>(QStringLiteral("btnExit")))
        if (Button->window() == window() && Button->isEnabled())
            Exit = Button;
    if (Exit)
        Exit->click();
    else
        FScreen->close();
    // Checked again because the screen may refuse; a screen that is gone or hidden counts as
    // closed.
    return !FScreen || FScreen->isHidden();
}

void THostMainWindow::ScreenClosed()
{
    statusBar()->showMessage(QStringLiteral("屏幕已关闭"));
}

bool THostMainWindow::event(QEvent* Event)
{
    TMessage Message;
    if (ReadWindowMessage(Event, Message) && Message.Msg == WM_QUERYSTART) {
        // The host's clock, as the screens and their reports show it ('yyyymmddhh:mm:ss').
        QVariant Now;
        // From 'yyyymmddhh:mm:ss', characters 8 to 15 give 'hh:mm:ss'; with no host, or if the
        // call fails, the time is empty.
        const QString Time = FHost && FHost->GetCurrentDateTime(Now) ? Now.toString().mid(8, 8) : QString();
        statusBar()->showMessage(QStringLiteral("查询开始 %1").arg(Time));
        return true;
    }
    return QMainWindow::event(Event);
}

void THostMainWindow::closeEvent(QCloseEvent* Event)
{
    // The open screen may still hold an order that was not saved.
    if (!CloseScreen()) {
        // Ignoring the event keeps the window open.
        Event->ignore();
        return;
    }
    QMainWindow::closeEvent(Event);
}

bool THostMainWindow::eventFilter(QObject* Watched, QEvent* Event)
{
    // A panel 1024 wide and 650 high sends WPARAM 650 and LPARAM 1024; the event still goes on, so
    // the resize itself proceeds.
    if (Watched == FPanel && Event->type() == QEvent::Resize && FScreen)
        SendMessage(FScreen.data(), WM_FORMRESIZE, static_cast<WPARAM>(FPanel->height()),
                    static_cast<LPARAM>(FPanel->width()));
    return QMainWindow::eventFilter(Watched, Event);
}
