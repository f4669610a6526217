// The order options dialog: what it opens with, what OK writes, and that Cancel writes nothing.
#include "entry/UnitOrderSet.h"

#include "platform/widgets/FlatControls.h"
#include "platform/win/IniFiles.h"
#include "shell/global.h"
#include "support/DialogAnswerer.h"
#include "tools/KeyboardInput.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The section under which every option of mode 7 is read and written.
const QString Section = QStringLiteral("headquarterszp");

class OrderSetTest : public ::testing::Test {
protected:
    // The file is removed before and after each test, so each dialog starts from no stored
    // options.
    void SetUp() override { QFile::remove(IniFile()); }
    void TearDown() override { QFile::remove(IniFile()); }

    // The same path serves for removing the file and for reading its raw bytes.
    static QString IniFile() { return IniPath(QStringLiteral("Vornaskpos.ini"), QString()); }
    static void Write(const QString& Key, const QString& Value)
    {
        WriteIni(QStringLiteral("Vornaskpos.ini"), Section, Key, Value, QString());
    }
    static QString Read(const QString& Key)
    {
        return ReadIni(QStringLiteral("Vornaskpos.ini"), Section, Key, QStringLiteral("<none>"), QString());
    }
    static QByteArray FileBytes()
    {
        QFile f(IniFile());
        // "<no file>" stands for a missing file, so tests can compare absence with the bytes from
        // before.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
    }
};

} // namespace

TEST_F(OrderSetTest, FirstOpeningOfMode7)
{
    // When nothing is stored, the date range runs from 2024-03-02 to 2024-03-09, eight days and
    // one day before the given 20240310.
    TFrmOrderSet dlg(nullptr, 7, QStringLiteral("20240310"), nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("参数设置"));
    // Mode 7 has no top group: the form loses its height.
    EXPECT_EQ(dlg.size(), QSize(264, 274 - dlg.PanelTop->height()));
    EXPECT_EQ(dlg.PanelBottom->y(), dlg.PanelTop->y());
    EXPECT_TRUE(dlg.PanelTop->isHidden());
    EXPECT_TRUE(dlg.Chkstate10->isHidden());
    EXPECT_TRUE(dlg.Chkstate12->isHidden());
    EXPECT_TRUE(dlg.ChkFirstgys->isHidden());
    EXPECT_TRUE(dlg.cbAutoinput->isHidden());
    EXPECT_FALSE(dlg.Chkstate1->isHidden());
    EXPECT_FALSE(dlg.Chkstate2->isHidden());
    EXPECT_FALSE(dlg.Chkstate1->Checked());
    EXPECT_FALSE(dlg.Chkstate2->Checked());
    EXPECT_EQ(dlg.DateBegin->Date(), QDate(2024, 3, 2));
    EXPECT_EQ(dlg.DateEnd->Date(), QDate(2024, 3, 9));
    // With no centre list given, no centre is chosen.
    EXPECT_TRUE(dlg.CentreName.isEmpty());
}

TEST_F(OrderSetTest, StoredOptionsOpenAndBadDatesReadAsEmpty)
{
    struct TCase {
        const char* Begin;
        const char* End;
        QDate WantBegin;
        QDate WantEnd;
    };
    // A begin date that is not eight characters or not a real date, or an end that is empty or no
    // date, drops both stored dates. The defaults from 20240310 are then shown.
    const TCase cases[] = {
        {"20240101", "20240131", {2024, 1, 1}, {2024, 1, 31}},
        {"2024011", "20240131", {2024, 3, 2}, {2024, 3, 9}},  // not 8 characters: ignored with the end
        {"20241340", "20240131", {2024, 3, 2}, {2024, 3, 9}}, // no such date
        {"abcdefgh", "20240131", {2024, 3, 2}, {2024, 3, 9}},
        {"20240101", "2024-1-3", {2024, 3, 2}, {2024, 3, 9}}, // an end that is no date
        {"20240101", "", {2024, 3, 2}, {2024, 3, 9}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Begin) + " " + c.End);
        Write(QStringLiteral("CalcKcl"), QStringLiteral("1"));
        // CalcKcl "1" checks Chkstate1, and Calcbv "2" leaves Chkstate2 unchecked.
        Write(QStringLiteral("Calcbv"), QStringLiteral("2")); // only "1" checks
        Write(QStringLiteral("DateBegin"), QString::fromLatin1(c.Begin));
        Write(QStringLiteral("DateEnd"), QString::fromLatin1(c.End));
        TFrmOrderSet dlg(nullptr, 7, QStringLiteral("20240310"), nullptr);
        EXPECT_TRUE(dlg.Chkstate1->Checked());
        EXPECT_FALSE(dlg.Chkstate2->Checked());
        EXPECT_EQ(dlg.DateBegin->Date(), c.WantBegin);
        EXPECT_EQ(dlg.DateEnd->Date(), c.WantEnd);
    }
}

TEST_F(OrderSetTest, OkWritesTheKeysOfMode7)
{
    TFrmOrderSet dlg(nullptr, 7, QStringLiteral("20240310"), nullptr);
    // The click checks Chkstate1 from its unchecked start, so OK writes CalcKcl 1 and Calcbv 0.
    dlg.Chkstate1->click();
    dlg.DateBegin->SetDate(QDate(2024, 2, 1));
    dlg.DateEnd->SetDate(QDate(2024, 2, 1)); // equal dates pass
    dlg.BtnOk->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(Read(QStringLiteral("CalcKcl")), QStringLiteral("1"));
    EXPECT_EQ(Read(QStringLiteral("Calcbv")), QStringLiteral("0"));
    EXPECT_EQ(Read(QStringLiteral("DateBegin")), QStringLiteral("20240201"));
    EXPECT_EQ(Read(QStringLiteral("DateEnd")), QStringLiteral("20240201"));
    // The section holds exactly these four keys, in the order OK wrote them.
    const TIniFile ini(IniFile());
    EXPECT_EQ(ini.ReadSection(Section),
              (QStringList{"CalcKcl", "Calcbv", "DateBegin", "DateEnd"}));
}

TEST_F(OrderSetTest, EndBeforeBeginWarnsAndWritesNothing)
{
    TFrmOrderSet dlg(nullptr, 7, QStringLiteral("20240310"), nullptr);
    dlg.DateBegin->SetDate(QDate(2024, 2, 2));
    // The end date is one day before the begin date.
    dlg.DateEnd->SetDate(QDate(2024, 2, 1));
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    dlg.BtnOk->click();
    EXPECT_EQ(answerer.Caption(), QStringLiteral("警告"));
    EXPECT_EQ(answerer.Text(), QStringLiteral("结束日期不能小于起始日期!"));
    EXPECT_EQ(dlg.result(), 0);
    // No file was written, and the dialog stays open with result 0.
    EXPECT_EQ(FileBytes(), QByteArray("<no file>"));
}

TEST_F(OrderSetTest, AFileThatCannotBeWrittenKeepsTheDialogOpenSilently)
{
    // A folder in the file's place: every write fails.
    ASSERT_TRUE(QDir().mkpath(IniFile()));
    TFrmOrderSet dlg(nullptr, 7, QStringLiteral("20240310"), nullptr);
    TDialogAnswerer answerer(300);
    answerer.PressButton(QStringLiteral("btnOK"));
    dlg.BtnOk->click();
    // No box is shown, and the dialog does not close.
    EXPECT_EQ(answerer.Answered(), 0);
    EXPECT_EQ(dlg.result(), 0);
    ASSERT_TRUE(QDir(IniFile()).removeRecursively());
}

TEST_F(OrderSetTest, CancelEscAndCloseBoxWriteNothing)
{
    // Stored values and the file's bytes are taken first. Each way of leaving must leave the bytes
    // unchanged even after the checks and the date have been changed.
    Write(QStringLiteral("CalcKcl"), QStringLiteral("0"));
    Write(QStringLiteral("DateBegin"), QString());
    const QByteArray before = FileBytes();
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        TFrmOrderSet dlg(nullptr, 7, QStringLiteral("20240310"), nullptr);
        TDialogAnswerer answerer;
        // The changes and the leaving run while `exec` is active, so `exec` returns what Cancel,
        // Esc or the close box sets.
        answerer.Do([&](QWidget*) {
            dlg.Chkstate1->click();
            dlg.Chkstate2->click();
            dlg.DateBegin->SetDate(QDate(2023, 1, 1));
            if (how == 0) {
                dlg.BtnCancel->click();
            } else if (how == 1) {
                KeyTo(&dlg, Qt::Key_Escape);
            } else {
                dlg.close();
            }
        });
        // All three ways end the dialog with 2.
        EXPECT_EQ(dlg.exec(), 2);
        EXPECT_EQ(FileBytes(), before);
    }
}

// Tab reaches 确认 and 取消, and the button the keyboard is on is plain to see: its frame is drawn
// in the highlight colour, which no button without the focus shows.
TEST_F(OrderSetTest, TheButtonWithTheKeyboardIsPlainToSee)
{
    TFrmOrderSet dlg(nullptr, 7, QStringLiteral("20240310"), nullptr);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    const QColor Highlight = dlg.palette().color(QPalette::Highlight);
    // Counts the button's pixels that are in the highlight colour.
    const auto Marked = [&](TFlatButton* Button) {
        const QImage Face = Button->grab().toImage();
        int Count = 0;
        for (int y = 0; y < Face.height(); ++y)
            for (int x = 0; x < Face.width(); ++x)
                Count += QColor(Face.pixel(x, y)) == Highlight;
        return Count;
    };
    for (TFlatButton* Button : {dlg.BtnOk, dlg.BtnCancel}) {
        // At most twelve Tab presses are made to reach the button.
        for (int i = 0; i < 12 && QApplication::focusWidget() != Button; ++i)
            KeyTo(&dlg, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), Button) << Button->objectName().toStdString();
        TFlatButton* Other = Button == dlg.BtnOk ? dlg.BtnCancel : dlg.BtnOk;
        // The focused button shows at least as many highlight pixels as its perimeter, 2 × (width
        // + height), and the other button shows none.
        EXPECT_GE(Marked(Button), 2 * (Button->width() + Button->height())) << Button->objectName().toStdString();
        EXPECT_EQ(Marked(Other), 0) << Other->objectName().toStdString();
    }
}

TEST_F(OrderSetTest, ModesWithACentre)
{
    // Centre 02 is stored as chosen, and the range 0101-0199 is stored under its name in
    // storefrontzbyh.
    const QStringList centres{QStringLiteral("01 总部"), QStringLiteral("02 配送中心")};
    WriteIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("headquartersyh"), QStringLiteral("PsName"),
             centres[1], QString());
    WriteIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("storefrontzbyh"), centres[1],
             QStringLiteral("0101-0199"), QString());
    TFrmOrderSet dlg(nullptr, 4, QStringLiteral("20240310"), &centres);
    // Mode 4 keeps the top group and the full height.
    EXPECT_EQ(dlg.size(), QSize(264, 274));
    EXPECT_FALSE(dlg.PanelTop->isHidden());
    EXPECT_EQ(dlg.CombePsCenter->count(), 2);
    EXPECT_EQ(dlg.CombePsCenter->currentText(), centres[1]);
    EXPECT_EQ(dlg.edtbmfw->Text(), QStringLiteral("0101-0199"));
    EXPECT_TRUE(dlg.Radio2->Checked()); // LoadSort defaults to "1"

    // Centre 01 has no stored range, so its range box is empty.
    dlg.CombePsCenter->setCurrentIndex(0);
    EXPECT_EQ(dlg.edtbmfw->Text(), QString());
    dlg.edtbmfw->SetText(QStringLiteral("01"));
    dlg.Radio1->click();
    // OK stores the chosen centre, LoadSort 0 for Radio1, and the typed range both in MdBmFw and
    // under 01's name, and it keeps 02's stored range.
    dlg.BtnOk->click();
    EXPECT_EQ(dlg.result(), 1);
    const auto read = [](const char* S, const QString& K) {
        return ReadIni(QStringLiteral("Vornaskpos.ini"), QLatin1String(S), K, QStringLiteral("<none>"), QString());
    };
    EXPECT_EQ(read("headquartersyh", QStringLiteral("PsName")), centres[0]);
    EXPECT_EQ(read("headquartersyh", QStringLiteral("LoadSort")), QStringLiteral("0"));
    EXPECT_EQ(read("headquartersyh", QStringLiteral("MdBmFw")), QStringLiteral("01"));
    EXPECT_EQ(read("storefrontzbyh", centres[0]), QStringLiteral("01"));
    EXPECT_EQ(read("storefrontzbyh", centres[1]), QStringLiteral("0101-0199"));

    // Without a centre, modes 1 and 4 refuse OK.
    QFile::remove(IniFile());
    // Mode 1 opens with no centre stored and refuses OK.
    TFrmOrderSet none(nullptr, 1, QStringLiteral("20240310"), &centres);
    TDialogAnswerer answerer;
    answerer.PressButton(QStringLiteral("btnOK"));
    none.BtnOk->click();
    EXPECT_EQ(answerer.Text(), QStringLiteral("必须选一个配送中心!"));
    EXPECT_EQ(none.result(), 0);
    // Mode 13 is refused by the constructor with std::invalid_argument.
    EXPECT_THROW(TFrmOrderSet(nullptr, 13, QStringLiteral("20240310"), nullptr), std::invalid_argument);
}
