/*
 * Tests the Windows-style messaging layer over Qt widgets, the message box, the shared memory
 * block and the module folder. TReceiver records each TWinMessageEvent it gets and answers 77, so
 * the SendMessage tests can check both the arguments delivered and the result passed back. Each
 * message box case queues its answer on a TDialogAnswerer before MessageBox is called, then checks
 * the returned ID and the caption and text the answerer saw. The shared memory tests create a
 * POSIX object named after the process id and unlink it in TearDown.
 */
#include "platform/win/MessageBox.h"
#include "platform/win/Module.h"
#include "platform/win/SharedMemory.h"
#include "platform/win/WinMessages.h"

#include "support/DialogAnswerer.h"

#include <QCoreApplication>
#include <QWidget>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Keeps every message event it receives in arrival order; Got is what the tests inspect after
// SendMessage returns.
class TReceiver : public QWidget {
public:
    struct TGot {
        UINT Msg;
        WPARAM WParam;
        LPARAM LParam;
    };
    std::vector<TGot> Got;

protected:
    bool event(QEvent* E) override
    {
        // Only the message event type is consumed here; every other event goes to QWidget so the
        // widget still behaves as a normal widget.
        if (E->type() == TWinMessageEvent::EventType()) {
            auto* M = static_cast<TWinMessageEvent*>(E);
            Got.push_back({M->Msg, M->WParam, M->LParam});
            // The value SendMessage must return to its caller, checked as 77 below.
            M->Result = 77;
            return true;
        }
        return QWidget::event(E);
    }
};

// Got already holds exactly one entry when SendMessage returns, so delivery happened within the
// call; WM_USER + 2 is 0x400 + 2 = 0x402.
TEST(WinMessages, SendMessageDeliversBeforeReturning)
{
    TReceiver Receiver;
    const HWND Handle = WidgetHandle(&Receiver);
    ASSERT_NE(Handle, 0u);
    EXPECT_EQ(FindWidget(Handle), &Receiver);
    EXPECT_EQ(SendMessage(Handle, WM_USER + 2, 300, 640), 77);
    ASSERT_EQ(Receiver.Got.size(), 1u);
    EXPECT_EQ(Receiver.Got[0].Msg, 0x402u);
    EXPECT_EQ(Receiver.Got[0].WParam, 300u);
    EXPECT_EQ(Receiver.Got[0].LParam, 640);
}

// A null handle, a null widget and the handle of a widget that no longer exists all give 0; Gone
// keeps the handle after Receiver's scope has ended.
TEST(WinMessages, UnknownOrNullTargetIsIgnored)
{
    EXPECT_EQ(SendMessage(HWND(0), WM_USER + 4, 0, 0), 0);
    EXPECT_EQ(SendMessage(static_cast<QWidget*>(nullptr), WM_USER + 4, 0, 0), 0);
    HWND Gone = 0;
    {
        TReceiver Receiver;
        Gone = WidgetHandle(&Receiver);
    }
    EXPECT_EQ(SendMessage(Gone, WM_USER + 4, 0, 0), 0);
}

// One message box case: the name used for the test and for printing, the MB_ flags, the answer
// queued before the box opens, and the ID the call must return.
struct TBoxCase {
    const char* Name;
    unsigned Flags;
    std::function<void(TDialogAnswerer&)> Answer;
    int Expected;
};

// Lets gtest name a failing case by its Name instead of dumping the struct's bytes.
void PrintTo(const TBoxCase& C, std::ostream* Os)
{
    *Os << C.Name;
}

class MessageBoxAnswers : public ::testing::TestWithParam<TBoxCase> {};

// The answer is queued before the call, since the answerer has to act on the box while MessageBox
// shows it.
TEST_P(MessageBoxAnswers, ReturnsTheWindowsResult)
{
    TDialogAnswerer Answerer;
    GetParam().Answer(Answerer);
    EXPECT_EQ(MessageBox(nullptr, "是否保存?", "提问", GetParam().Flags), GetParam().Expected);
    EXPECT_TRUE(Answerer.Done());
    EXPECT_EQ(Answerer.Caption(), "提问");
    EXPECT_EQ(Answerer.Text(), "是否保存?");
}

// K and B are captured by value, so the returned lambdas stay usable after these helpers return.
auto Key(int K) { return [K](TDialogAnswerer& A) { A.PressKey(K); }; }
auto Press(const char* B) { return [B](TDialogAnswerer& A) { A.PressButton(B); }; }
// Closes the box as the title bar's close does, which the cases expect to read as Cancel.
auto CloseBox() { return [](TDialogAnswerer& A) { A.Do([](QWidget* D) { D->close(); }); }; }

// Escape gives Cancel where a Cancel button exists, No for Yes/No, Abort for Abort/Retry/Ignore
// and OK for a lone OK; MB_DEFBUTTON2 moves Return to the second button, and Press takes an object
// name or a caption with its & mnemonic.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxAnswers,
    ::testing::Values(
        TBoxCase{"OkEnter", MB_OK | MB_ICONINFORMATION, Key(Qt::Key_Return), IDOK},
        TBoxCase{"OkEsc", MB_OK, Key(Qt::Key_Escape), IDOK},
        TBoxCase{"OkCancelEnter", MB_OKCANCEL, Key(Qt::Key_Return), IDOK},
        TBoxCase{"OkCancelEsc", MB_OKCANCEL, Key(Qt::Key_Escape), IDCANCEL},
        TBoxCase{"OkCancelClose", MB_OKCANCEL, CloseBox(), IDCANCEL},
        TBoxCase{"YesNoEnter", MB_YESNO | MB_ICONQUESTION, Key(Qt::Key_Return), IDYES},
        TBoxCase{"YesNoDefault2Enter", MB_YESNO | MB_DEFBUTTON2, Key(Qt::Key_Return), IDNO},
        TBoxCase{"YesNoEsc", MB_YESNO, Key(Qt::Key_Escape), IDNO},
        TBoxCase{"YesNoByName", MB_YESNO, Press("btnNo"), IDNO},
        TBoxCase{"YesNoByCaption", MB_YESNO, Press("是(&Y)"), IDYES},
        TBoxCase{"YesNoCancelEsc", MB_YESNOCANCEL, Key(Qt::Key_Escape), IDCANCEL},
        TBoxCase{"YesNoCancelNo", MB_YESNOCANCEL | MB_ICONWARNING, Press("否"), IDNO},
        TBoxCase{"RetryCancelRetry", MB_RETRYCANCEL | MB_ICONERROR, Press("btnRetry"), IDRETRY},
        TBoxCase{"AbortRetryIgnore", MB_ABORTRETRYIGNORE, Press("btnIgnore"), IDIGNORE},
        TBoxCase{"AbortRetryIgnoreEsc", MB_ABORTRETRYIGNORE, Key(Qt::Key_Escape), IDABORT}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The buttons carry Chinese captions with the mnemonic letter in parentheses, yet can still be
// pressed by object name.
TEST(MessageBoxButtons, CarryChineseCaptionsAndNames)
{
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnCancel");
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_YESNOCANCEL), IDCANCEL);
    ASSERT_EQ(Answerer.Answered(), 1);
    EXPECT_TRUE(Answerer.Seen()[0].Buttons.contains("是(Y)"));
    EXPECT_TRUE(Answerer.Seen()[0].Buttons.contains("否(N)"));
    EXPECT_TRUE(Answerer.Seen()[0].Buttons.contains("取消"));
}

// Markup and the CRLF in the text come back unchanged, so the text is not treated as rich text.
TEST(MessageBoxButtons, TextIsPlain)
{
    TDialogAnswerer Answerer;
    Answerer.PressKey(Qt::Key_Return);
    MessageBox(nullptr, "<b>a</b>\r\nb", "错误", MB_OK | MB_ICONERROR);
    EXPECT_EQ(Answerer.Text(), "<b>a</b>\r\nb");
}

// Chained answers are used one per box, in order; Seen lists the boxes in that order, index 1
// being the second.
TEST(MessageBoxButtons, SeveralBoxesAreAnsweredInTurn)
{
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnYes").PressKey(Qt::Key_Escape);
    EXPECT_EQ(MessageBox(nullptr, "第一", "提问", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "第二", "警告", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    ASSERT_EQ(Answerer.Answered(), 2);
    EXPECT_EQ(Answerer.Seen()[1].Caption, "警告");
    EXPECT_EQ(Answerer.Seen()[1].Text, "第二");
    EXPECT_TRUE(Answerer.Done());
}

class SharedMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent test runs from sharing one object.
        Name = QStringLiteral("QuarnTestBlock%1").arg(getpid());
        // POSIX shared memory names must start with a slash.
        PosixName = "/" + Name.toUtf8();
    }
    void TearDown() override { shm_unlink(PosixName.constData()); }

    void Create(const QByteArray& Content)
    {
        const int Fd = shm_open(PosixName.constData(), O_CREAT | O_RDWR, 0600);
        ASSERT_GE(Fd, 0);
        // The object is sized to 64 bytes before Content is written at its start, so Size() reads
        // 64 and the bytes after Content are zero.
        ASSERT_EQ(ftruncate(Fd, 64), 0);
        ASSERT_EQ(write(Fd, Content.constData(), Content.size()), Content.size());
        close(Fd);
    }

    QString Name;
    QByteArray PosixName;
};

TEST_F(SharedMemoryTest, AbsentBlockLeavesItClosed)
{
    TSharedMemoryBlock Block(Name);
    EXPECT_FALSE(Block.IsOpen());
    EXPECT_EQ(Block.LeadingText(3), QByteArray());
}

TEST_F(SharedMemoryTest, OpensMappedForWriting)
{
    Create("ABCDEF");
    TSharedMemoryBlock Block(Name);
    ASSERT_TRUE(Block.IsOpen());
    EXPECT_EQ(Block.Size(), 64u);
    EXPECT_EQ(Block.LeadingText(3), "ABC");
    // A second opening of the same name sees the write, so View maps the shared object writable
    // rather than a private copy.
    std::memcpy(Block.View(), "xy", 2);
    TSharedMemoryBlock Other(Name);
    EXPECT_EQ(Other.LeadingText(3), "xyC");

    // The moved-from block reports itself closed while the new one owns the mapping.
    TSharedMemoryBlock Moved(std::move(Block));
    EXPECT_FALSE(Block.IsOpen());
    EXPECT_TRUE(Moved.IsOpen());
}

TEST_F(SharedMemoryTest, LeadingTextStopsAtNul)
{
    // LeadingText stops at the NUL: "A\0C" gives "A" although 3 bytes were asked for.
    Create(QByteArray("A\0C", 3));
    EXPECT_EQ(TSharedMemoryBlock(Name).LeadingText(3), "A");
}

TEST(Module, FolderOfTheExecutableWithTrailingSeparator)
{
    EXPECT_EQ(GetModuleFolder(), QCoreApplication::applicationDirPath() + "/");
}

} // namespace
