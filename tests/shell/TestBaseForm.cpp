/*
 * Tests the shell's entry path, which stores the host context (application handle, the control
 * told about closing, host interface, operator code) in shared globals, builds a screen through a
 * factory and embeds it in the host's panel. THostSide plays the host: a window, a 700 by 500
 * panel, a control counting WM_FORMCLOSED and a scripted host. Its Open returns the newest screen
 * on the panel. The tests cover reference counts, resizing by WM_FORMRESIZE, the close notice, the
 * shared block read by the base create handler, and exceptions that either pass to the caller or
 * show in a box. The last test loads the built library and drives each exported entry point the
 * same way.
 */
#include "platform/win/EventGuard.h"
#include "platform/win/WinMessages.h"
#include "shell/QuarnEntry.h"
#include "shell/UnitBaseForm.h"
#include "support/DialogAnswerer.h"
#include "support/ScriptedHost.h"
#include "tools/KeyboardInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Screens closed with deleteLater are freed only here, so QPointer checks after a close must
// follow this call; the second step runs whatever the deletions posted.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A control that counts the window messages of one number it receives.
class TMessageCounter : public QWidget {
public:
    TMessageCounter(unsigned Msg, QWidget* Parent = nullptr) : QWidget(Parent), FMsg(Msg) {}
    int Count = 0;

protected:
    bool event(QEvent* Event) override
    {
        TMessage Message;
        // Only the counted message is swallowed and counted; every other event, window message or
        // not, goes on to QWidget so the control still behaves as a widget.
        if (ReadWindowMessage(Event, Message) && Message.Msg == FMsg) {
            ++Count;
            return true;
        }
        return QWidget::event(Event);
    }

private:
    unsigned FMsg;
};

// A host that answers what a screen asks at start-up: period, dates, the operator's name and a
// head office's system parameters.
TComPtr<TScriptedHost> StartUpHost()
{
    // Only the start-up questions are scripted: year-month, date, date-time, the staff record with
    // one name column, and the system parameters.
    auto Host = MakeCom<TScriptedHost>();
    Host->YearMonth = QStringLiteral("202601");
    Host->Date = QStringLiteral("20260115");
    Host->DateTime = QStringLiteral("2026011510:20:30");
    Host->On(QStringLiteral("GetStaffRecord"),
             THostAnswer::Packet({{QStringLiteral("f_zymc"), ftString, 20}}, {{QStringLiteral("管理员")}}));
    QList<QVariantList> Rows;
    // Each pair is split at '=' into the name and value columns of the parameter packet, so
    // "sljd=2" becomes the row ("sljd", "2").
    for (const char* Pair : {"dwlx=00", "qyny=202501", "dqny=202601", "sljd=2"}) {
        const QStringList KeyValue = QString::fromLatin1(Pair).split(QLatin1Char('='));
        Rows.append({KeyValue[0], KeyValue[1]});
    }
    Host->On(QStringLiteral("GetSystemParameters"),
             THostAnswer::Packet({{QStringLiteral("f_Csmc"), ftString, 20}, {QStringLiteral("f_csz"), ftString, 60}},
                                 Rows));
    return Host;
}

// What a host holds: its window, a panel of 700 by 500 and the control told about closing.
struct THostSide {
    // Members initialise in declaration order, so Window exists before Panel and Control are
    // parented to it; both are children and die with Window when the unique_ptr goes.
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    QWidget* Panel = new QWidget(Window.get());
    TMessageCounter* Control = new TMessageCounter(WM_FORMCLOSED, Window.get());
    TComPtr<TScriptedHost> Host = StartUpHost();

    THostSide()
    {
        Window->resize(800, 600);
        Panel->setGeometry(0, 0, 700, 500);
        Window->show();
    }
    HWND Handle() { return WidgetHandle(Window.get()); }
    TFrmBase* Screen() { return Panel->findChild<TFrmBase*>(); }

    // Ctl replaces the default control for this call only; the result is the last direct child
    // screen of the panel, or nullptr when the factory produced none.
    TFrmBase* Open(const QString& Code, bool RunBaseCreate, TMessageCounter* Ctl = nullptr)
    {
        OpenQuarnScreen(Handle(), Ctl ? Ctl : Control, Code, Panel, Host.get(),
                        [RunBaseCreate](QWidget* Owner) {
                            return CreateStandInScreen(Owner, QStringLiteral("直配订单录入"), RunBaseCreate);
                        });
        const auto Screens = Panel->findChildren<TFrmBase*>(Qt::FindDirectChildrenOnly);
        return Screens.isEmpty() ? nullptr : Screens.last();
    }
};

class BaseFormTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The entry call leaves the host interface and control in globals; clearing them here
        // keeps one test's host from being seen by the next, and the flush frees any screen still
        // pending deletion.
        HostIntf.reset();
        HostControl = nullptr;
        FlushDeletes();
    }
};

} // namespace

TEST_F(BaseFormTest, EntryStoresTheContextAndEmbedsTheScreenSizedToThePanel)
{
    THostSide Side;
    TFrmBase* Form = Side.Open(QStringLiteral("0001"), false);
    ASSERT_NE(Form, nullptr);

    // Each value passed to the entry call must be readable from the shell's globals afterwards.
    EXPECT_EQ(HostAppHandle, Side.Handle());
    EXPECT_EQ(HostControl.data(), Side.Control);
    EXPECT_EQ(HostIntf.get(), Side.Host.get());
    EXPECT_EQ(OperatorCode, QStringLiteral("0001"));
    // The test's reference and the library's; the call's own was given back.
    EXPECT_EQ(Side.Host->References(), 2u);

    EXPECT_EQ(Form->parentWidget(), Side.Panel);
    EXPECT_FALSE(Form->isWindow());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("直配订单录入"));
    EXPECT_EQ(Form->PanelMain->height(), 500);
    EXPECT_EQ(Form->PanelMain->width(), 700);
    EXPECT_EQ(Form->geometry(), Side.Panel->rect());

    // The message carries the new height first and then the width, as the expectations below show:
    // 300 high, 640 wide.
    SendMessage(Form, WM_FORMRESIZE, 300, 640);
    EXPECT_EQ(Form->PanelMain->height(), 300);
    EXPECT_EQ(Form->PanelMain->width(), 640);
}

TEST_F(BaseFormTest, QueryStartGoesToTheHostApplicationWindow)
{
    TMessageCounter HostWindow(WM_QUERYSTART);
    THostSide Side;
    // The factory builds a bare TFrmBase; only the stored application handle matters here, since
    // SendQueryStart must reach the window given as that handle.
    OpenQuarnScreen(WidgetHandle(&HostWindow), Side.Control, QStringLiteral("0001"), Side.Panel,
                    Side.Host.get(), [](QWidget* Owner) { return new TFrmBase(Owner); });
    SendQueryStart();
    EXPECT_EQ(HostWindow.Count, 1);
}

TEST_F(BaseFormTest, EmptyOperatorCodeIsStoredEmpty)
{
    THostSide Side;
    Side.Open(QStringLiteral("9999"), false);
    // A later call with an empty code overwrites the earlier "9999" rather than keeping it.
    Side.Open(QString(), false);
    EXPECT_TRUE(OperatorCode.isEmpty());
}

TEST_F(BaseFormTest, OnlyTheBaseCreateHandlerTakesTheHostWindowAsApplicationHandle)
{
    // Removing the named block first makes the base create handler run with no block present.
    shm_unlink("/KovrisMapName");
    THostSide Side;
    Side.Open(QStringLiteral("0001"), false);
    EXPECT_EQ(ApplicationHandle, 0u);

    // Viewer, confirm and terminate/suspend run it, and open with the block absent.
    TFrmBase* Form = Side.Open(QStringLiteral("0001"), true);
    ASSERT_NE(Form, nullptr);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(ApplicationHandle, Side.Handle());

    // A later entry call sets it back to 0 before creating its screen.
    Side.Open(QStringLiteral("0001"), false);
    EXPECT_EQ(ApplicationHandle, 0u);
}

TEST_F(BaseFormTest, BaseCreateReadsTheFirstThreeCharactersOfTheSharedBlock)
{
    // A 64-byte block whose text starts "ABCDE"; the handler reads only three characters, so
    // MapText must become "ABC".
    const int Fd = shm_open("/KovrisMapName", O_CREAT | O_RDWR, 0600);
    ASSERT_GE(Fd, 0);
    ASSERT_EQ(ftruncate(Fd, 64), 0);
    ASSERT_EQ(write(Fd, "ABCDE", 5), 5);
    close(Fd);

    THostSide Side;
    // Cleared so that the text checked below can only come from this open.
    MapText.clear();
    Side.Open(QStringLiteral("0001"), true);
    EXPECT_EQ(MapText, QStringLiteral("ABC"));
    shm_unlink("/KovrisMapName");
}

TEST_F(BaseFormTest, ClosingSendsOneNoticeToTheLatestControlAndFreesTheScreen)
{
    THostSide Side;
    TMessageCounter Later(WM_FORMCLOSED);
    QPointer<TFrmBase> First = Side.Open(QStringLiteral("0001"), false);
    // The second open replaces the stored control with Later, and both screens then share that
    // context.
    QPointer<TFrmBase> Second = Side.Open(QStringLiteral("0001"), false, &Later);
    ASSERT_TRUE(First && Second);

    // The earlier screen uses the newer context: its notice goes to the latest control.
    First->close();
    FlushDeletes();
    EXPECT_EQ(Side.Control->Count, 0);
    EXPECT_EQ(Later.Count, 1);
    EXPECT_TRUE(First.isNull());

    // The close button on the stand-in closes it like any other close.
    auto* Button = Second->findChild<QPushButton*>(QStringLiteral("btnClose"));
    ASSERT_NE(Button, nullptr);
    Button->click();
    FlushDeletes();
    EXPECT_EQ(Later.Count, 2);
    EXPECT_TRUE(Second.isNull());
}

TEST_F(BaseFormTest, AnExceptionFromCreationPassesToTheCallerAndReleasesTheCallReference)
{
    THostSide Side;
    EXPECT_THROW(OpenQuarnScreen(Side.Handle(), Side.Control, QStringLiteral("0001"), Side.Panel,
                                 Side.Host.get(),
                                 [](QWidget*) -> TFrmBase* { throw std::runtime_error("no screen"); }),
                 std::runtime_error);
    // The call's own reference is released even though creation threw, leaving the test's and the
    // stored one; resetting HostIntf drops it to 1.
    EXPECT_EQ(Side.Host->References(), 2u);
    HostIntf.reset();
    EXPECT_EQ(Side.Host->References(), 1u);
}

namespace {

// A screen whose close handler fails before it reaches the base one, and whose hot keys fail.
class TFailingCloseForm : public TFrmBase {
public:
    using TFrmBase::TFrmBase;
    // Throws before the base close handler can run, to show the close still completes.
    void FormClose(QObject*, TCloseAction&) override { throw std::runtime_error("写入设置失败"); }

protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("查询失败"); }
};

} // namespace

TEST_F(BaseFormTest, AnExceptionInAHandlerShowsAnErrorBoxAndACloseStillHappens)
{
    THostSide Side;
    OpenQuarnScreen(Side.Handle(), Side.Control, QStringLiteral("0001"), Side.Panel, Side.Host.get(),
                    [](QWidget* Owner) { return new TFailingCloseForm(Owner); });
    QPointer<TFrmBase> Form = Side.Screen();
    ASSERT_TRUE(Form);

    // The screen's own event handlers run through the guard.
    TDialogAnswerer HotKey;
    HotKey.PressButton(QStringLiteral("btnOK"));
    // F3 reaches the throwing keyPressEvent; the guard turns the exception into an error box and
    // leaves the screen alive.
    KeyTo(Form, Qt::Key_F3);
    EXPECT_EQ(HotKey.Caption(), QStringLiteral("错误"));
    EXPECT_EQ(HotKey.Text(), QStringLiteral("查询失败"));
    ASSERT_TRUE(Form);

    TDialogAnswerer Unknown;
    Unknown.PressButton(QStringLiteral("btnOK"));
    // GuardEvent returns false whenever anything escapes the body, even a value that is not a std
    // exception, and true when the body returns normally.
    EXPECT_FALSE(GuardEvent(Form, [] { throw 42; }));
    EXPECT_EQ(Unknown.Text(), QStringLiteral("未知错误！"));
    EXPECT_TRUE(GuardEvent(Form, [] {}));

    // A close handler that fails is told once, and the screen still closes: one notice, freed.
    TDialogAnswerer Answerer;
    Answerer.PressButton(QStringLiteral("btnOK"));
    Form->close();
    FlushDeletes();
    EXPECT_EQ(Answerer.Caption(), QStringLiteral("错误"));
    EXPECT_EQ(Answerer.Text(), QStringLiteral("写入设置失败"));
    // The failing close handler yields exactly one box, and still exactly one close notice.
    EXPECT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_EQ(Side.Control->Count, 1);
    EXPECT_TRUE(Form.isNull());
}

TEST(QuarnLibrary, ExportsTheSevenEntryPointsAndEmbedsAScreen)
{
    // QUARN_BINARY_DIR is fixed at build time, so this loads the library built with the tests.
    QLibrary Library(QStringLiteral(QUARN_BINARY_DIR "/bin/libquarn.so"));
    ASSERT_TRUE(Library.load()) << Library.errorString().toStdString();
    for (const TQuarnEntryInfo& Entry : QuarnEntries)
        EXPECT_NE(Library.resolve(Entry.ExportName), nullptr) << Entry.ExportName;
    // Nothing else is exported.
    EXPECT_EQ(Library.resolve("_Z19OpenHostSharedBlockv"), nullptr);
    EXPECT_EQ(Library.resolve("HostAppHandle"), nullptr);

    THostSide Side;
    for (const TQuarnEntryInfo& Entry : QuarnEntries) {
        auto Open = reinterpret_cast<TGetQuarnForm>(Library.resolve(Entry.ExportName));
        ASSERT_NE(Open, nullptr);
        const int Before = Side.Control->Count;
        // The screens in place start up on the host, which refuses them here: one box each.
        const bool SingleOrder = QByteArrayList{"GetQuarnFormInput", "GetQuarnFormModify", "GetQuarnFormAffirm",
                                                "GetQuarnFormOver", "GetQuarnFormSearch"}
                                     .contains(QByteArray(Entry.ExportName));
        TDialogAnswerer Answerer;
        if (SingleOrder)
            Answerer.PressButton(QStringLiteral("btnOK"));
        Open(Side.Handle(), Side.Control, QStringLiteral("0001"), Side.Panel, Side.Host.get());
        if (SingleOrder) {
            EXPECT_EQ(Answerer.Caption(), QStringLiteral("错误"));
        }

        const auto Screens = Side.Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(Screens.isEmpty());
        // The screen is the last direct child because earlier screens have been closed and flushed
        // before the next entry point runs.
        QPointer<QWidget> Screen = Screens.last();
        EXPECT_EQ(Screen->windowTitle(), QString::fromUtf8(Entry.ScreenName));
        QWidget* Main = Screen->findChild<QWidget*>(QStringLiteral("PanelMain"));
        ASSERT_NE(Main, nullptr);
        EXPECT_EQ(Main->size(), QSize(700, 500));

        SendMessage(Screen.data(), WM_FORMRESIZE, 300, 640);
        EXPECT_EQ(Main->size(), QSize(640, 300)) << Entry.ExportName;

        Screen->close();
        FlushDeletes();
        // Closing each screen must add exactly one notice and free it, whichever entry point built
        // it.
        EXPECT_EQ(Side.Control->Count, Before + 1) << Entry.ExportName;
        EXPECT_TRUE(Screen.isNull());
    }
    // The library still holds its reference to the host object.
    EXPECT_EQ(Side.Host->References(), 2u);
}
