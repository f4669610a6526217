#include "platform/win/IniFiles.h"
#include "platform/win/TextCodec.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString Path(const QString& Name = QStringLiteral("t.ini")) const { return Dir.filePath(Name); }

    void WriteBytes(const QByteArray& Bytes, const QString& Name = QStringLiteral("t.ini")) const
    {
        QFile F(Path(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
    }

    QByteArray ReadBytes(const QString& Name = QStringLiteral("t.ini")) const
    {
        QFile F(Path(Name));
        return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
    }

    QTemporaryDir Dir;
};

TEST_F(IniFileTest, NamesMatchWithoutRegardToCase)
{
    WriteBytes("[HeadOrdanixInput]\r\nColWidth=80\r\n");
    const TIniFile Ini(Path());
    EXPECT_EQ(Ini.ReadString("headordanixinput", "COLWIDTH", "x"), "80");
    EXPECT_TRUE(Ini.SectionExists("HEADORDANIXINPUT"));
    EXPECT_TRUE(Ini.ValueExists("HeadOrdanixInput", "colwidth"));
}

TEST_F(IniFileTest, WriteToDifferentlyCasedKeyReplacesTheValue)
{
    WriteBytes("[Sec]\nKey=1\n");
    TIniFile Ini(Path());
    Ini.WriteString("SEC", "key", "2");
    EXPECT_EQ(ReadBytes(), "[Sec]\nKey=2\n");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsDefaultButEmptyValueReadsEmpty)
{
    EXPECT_EQ(TIniFile(Path("none.ini")).ReadString("S", "K", "def"), "def");
    WriteBytes("[S]\nEmpty=\nBlank=   \n");
    const TIniFile Ini(Path());
    EXPECT_EQ(Ini.ReadString("Other", "K", "def"), "def");
    EXPECT_EQ(Ini.ReadString("S", "Missing", "def"), "def");
    EXPECT_EQ(Ini.ReadString("S", "Empty", "def"), "");
    EXPECT_EQ(Ini.ReadString("S", "Blank", "def"), "");
}

TEST_F(IniFileTest, ValuesAndKeysStayRaw)
{
    TIniFile Ini(Path());
    Ini.WriteString("Grid", "商品编码", "1,120");
    Ini.WriteString("Grid", "a|b", "x|y");
    Ini.WriteString("Grid", "Quoted", "\"q\"");
    const TIniFile Again(Path());
    EXPECT_EQ(Again.ReadString("Grid", "商品编码", ""), "1,120");
    EXPECT_EQ(Again.ReadString("Grid", "A|B", ""), "x|y");
    EXPECT_EQ(Again.ReadString("Grid", "Quoted", ""), "\"q\"");
    EXPECT_EQ(Again.ReadSection("grid"), QStringList({"商品编码", "a|b", "Quoted"}));
    EXPECT_EQ(QString::fromUtf8(ReadBytes()), "[Grid]\n商品编码=1,120\na|b=x|y\nQuoted=\"q\"\n");
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFile)
{
    WriteBytes("; settings\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    TIniFile Ini(Path());
    Ini.WriteString("A", "z", "3");
    Ini.WriteString("C", "w", "4");
    EXPECT_EQ(ReadBytes(), "; settings\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
}

TEST_F(IniFileTest, FirstOfDuplicateSectionsAndKeysWins)
{
    WriteBytes("[S]\nk=1\nk=2\n[s]\nk=3\n");
    EXPECT_EQ(TIniFile(Path()).ReadString("S", "K", ""), "1");
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    WriteBytes("[S]\nn=42\nneg=-7\nhex=$1F\nbad=12a\nempty=\nf=0\nt=5\n");
    TIniFile Ini(Path());
    EXPECT_EQ(Ini.ReadInteger("S", "n", 0), 42);
    EXPECT_EQ(Ini.ReadInteger("S", "neg", 0), -7);
    EXPECT_EQ(Ini.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(Ini.ReadInteger("S", "bad", 9), 9);
    EXPECT_EQ(Ini.ReadInteger("S", "empty", 9), 9);
    EXPECT_FALSE(Ini.ReadBool("S", "f", true));
    EXPECT_TRUE(Ini.ReadBool("S", "t", false));
    EXPECT_TRUE(Ini.ReadBool("S", "missing", true));
    Ini.WriteInteger("S", "n", -3);
    Ini.WriteBool("S", "b", true);
    EXPECT_EQ(TIniFile(Path()).ReadString("S", "n", ""), "-3");
    EXPECT_EQ(TIniFile(Path()).ReadString("S", "b", ""), "1");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    WriteBytes("[A]\nx=1\ny=2\n[B]\nz=3\n");
    TIniFile Ini(Path());
    Ini.DeleteKey("a", "X");
    Ini.EraseSection("b");
    EXPECT_EQ(ReadBytes(), "[A]\ny=2\n");
    EXPECT_EQ(Ini.ReadSections(), QStringList({"A"}));
    Ini.EraseSection("missing"); // nothing to do, no error
}

TEST_F(IniFileTest, GbkFileIsReadAndWrittenBackAsGbk)
{
    // "[颜色]\r\n名称=直配订单\r\n" as written on Windows.
    const QByteArray Gbk = StringToGbk(QStringLiteral("[颜色]\r\n名称=直配订单\r\n"));
    ASSERT_FALSE(IsValidUtf8(Gbk));
    WriteBytes(Gbk);
    TIniFile Ini(Path());
    EXPECT_TRUE(Ini.IsGbk());
    EXPECT_EQ(Ini.ReadString("颜色", "名称", ""), "直配订单");
    Ini.WriteString("颜色", "宋体", "黑体");
    const QByteArray After = ReadBytes();
    EXPECT_FALSE(IsValidUtf8(After));
    EXPECT_EQ(After, StringToGbk(QStringLiteral("[颜色]\r\n名称=直配订单\r\n宋体=黑体\r\n")));
}

TEST_F(IniFileTest, NewFileIsUtf8WithBom)
{
    TIniFile Ini(Path("new.ini"));
    Ini.WriteString("节", "键", "值");
    EXPECT_FALSE(Ini.IsGbk());
    EXPECT_EQ(ReadBytes("new.ini"), "\xEF\xBB\xBF" + QStringLiteral("[节]\n键=值\n").toUtf8());
    TIniFile Again(Path("new.ini"));
    EXPECT_FALSE(Again.IsGbk());
    EXPECT_EQ(Again.ReadString("节", "键", ""), "值");
}

// Which encoding a file is read in, and that a write keeps it.
TEST_F(IniFileTest, EncodingIsDecidedPerFileAndKept)
{
    const struct {
        QByteArray Bytes;
        bool Gbk;
        QString Value;
    } Cases[] = {
        // "说" in GBK is CB B5, which is also valid UTF-8 (U+02F5): GBK is the plausible reading.
        {"[S]\r\nk=\xCB\xB5\r\n", true, QStringLiteral("说")},
        // UTF-8 Chinese does not pair up as GBK hanzi.
        {QStringLiteral("[S]\nk=直配订单\n").toUtf8(), false, QStringLiteral("直配订单")},
        {"\xEF\xBB\xBF[S]\nk=\xCB\xB5\n", false, QString(QChar(0x2F5))},
        {"[S]\nk=plain\n", true, QStringLiteral("plain")},
    };
    for (const auto& C : Cases) {
        WriteBytes(C.Bytes);
        TIniFile Ini(Path());
        EXPECT_EQ(Ini.IsGbk(), C.Gbk) << C.Bytes.toStdString();
        EXPECT_EQ(Ini.ReadString("S", "k", ""), C.Value) << C.Bytes.toStdString();
        Ini.WriteString("S", "n", "订单");
        const QByteArray Added = C.Gbk ? StringToGbk(QStringLiteral("n=订单")) : QStringLiteral("n=订单").toUtf8();
        const QByteArray Eol = C.Bytes.contains('\r') ? "\r\n" : "\n";
        EXPECT_EQ(ReadBytes(), C.Bytes + Added + Eol) << C.Bytes.toStdString();
    }
}

// A UTF-8 file without BOM stays UTF-8 when a write leaves only bytes that would read as GBK
// ("ó" is C3 B3, a GBK pair): it gets a BOM, the other lines stay byte for byte.
TEST_F(IniFileTest, Utf8FileStaysUtf8WhenItsLastChineseGoes)
{
    const QByteArray Bytes = QStringLiteral("[a]\nx=中\nk=ó\n").toUtf8();
    const std::function<void(TIniFile&)> Writes[] = {
        [](TIniFile& Ini) { Ini.DeleteKey("a", "x"); },
        [](TIniFile& Ini) { Ini.WriteString("a", "x", "1"); },
    };
    for (const auto& Write : Writes) {
        WriteBytes(Bytes);
        TIniFile Ini(Path());
        ASSERT_FALSE(Ini.IsGbk());
        Write(Ini);
        const QByteArray After = ReadBytes();
        EXPECT_TRUE(After.startsWith("\xEF\xBB\xBF[a]\n")) << After.toStdString();
        EXPECT_TRUE(After.endsWith(QStringLiteral("\nk=ó\n").toUtf8())) << After.toStdString();
        TIniFile Again(Path());
        EXPECT_FALSE(Again.IsGbk());
        EXPECT_EQ(Again.ReadString("a", "k", ""), QStringLiteral("ó"));
        Again.WriteString("a", "n", "订单");
        EXPECT_EQ(TIniFile(Path()).ReadString("a", "n", ""), QStringLiteral("订单"));
    }
}

// Bytes that do not decode (a bad pair, a lead byte at the very end) show as a bad character
// and survive writes to other keys byte for byte.
TEST_F(IniFileTest, UndecodableGbkBytesSurviveWrites)
{
    const QByteArray Bytes = "[S]\r\nbad=\x81\x20x\r\nk=\xB6\xA9\xB5\xA5\r\nlast=ab\x81";
    WriteBytes(Bytes);
    TIniFile Ini(Path());
    EXPECT_TRUE(Ini.IsGbk());
    EXPECT_EQ(Ini.ReadString("S", "last", ""), QStringLiteral("ab\uFFFD"));
    EXPECT_EQ(Ini.ReadString("S", "k", ""), QStringLiteral("订单"));
    Ini.WriteString("S", "k", "单据");
    EXPECT_EQ(ReadBytes(), "[S]\r\nbad=\x81\x20x\r\nk=" + StringToGbk(QStringLiteral("单据"))
                               + "\r\nlast=ab\x81\r\n");
}

// The message of the failed write, empty when it was stored.
QString WriteError(TIniFile& Ini, const QString& Value)
{
    try {
        Ini.WriteString("S", "K", Value);
    } catch (const std::runtime_error& E) {
        return QString::fromUtf8(E.what());
    }
    return QString();
}

// Runs Check as a user whom the files' permissions stop: as user nobody, in a child process,
// when this one is root (whom no permission stops).
void AsUserWithoutRights(const std::function<void()>& Check)
{
    if (geteuid() != 0) {
        Check();
        return;
    }
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(125);
            Check();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A failed write throws, naming the file and what to do; the object keeps what the file holds, so
// the same write again is tried again.
TEST_F(IniFileTest, FailedWriteThrows)
{
    TIniFile Ini(Dir.filePath("no/such/folder/t.ini"));
    EXPECT_THROW(Ini.WriteString("S", "K", "V"), std::runtime_error);
    EXPECT_FALSE(Ini.ValueExists("S", "K"));
    EXPECT_EQ(WriteError(Ini, "V"),
              QStringLiteral("不能写入设置文件 %1：文件夹 %2 不存在。请建立该文件夹，或让程序在允许写入的文件夹中运行。")
                  .arg(Dir.filePath("no/such/folder/t.ini"), Dir.filePath("no/such/folder")));
}

// A file or folder the user may not write: the write fails in the user's words, naming the file
// and what must be writable; a value the file already holds is not written, so it takes that.
TEST_F(IniFileTest, AFileOrFolderThatCannotBeWrittenIsNamedWithWhatToDo)
{
    const QString Head = QStringLiteral("不能写入设置文件 %1：");
    const QString LockedFolder = QStringLiteral("文件夹 %1 不允许写入（保存设置时要在其中写入新文件）。请给予当前用户写入该文件夹%2的权限。");
    const struct {
        const char* Folder;
        mode_t FolderMode, FileMode;
        QString Reason;
    } Cases[] = {
        {"locked", 0555, 0666, LockedFolder.arg("%1", "")},
        {"both", 0555, 0444, LockedFolder.arg("%1", QStringLiteral("和该文件"))},
        {"open", 0777, 0444, QStringLiteral("该文件不允许写入。请去掉它的只读属性，或给予当前用户写入它的权限。")},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
    const QByteArray Bytes = "[S]\r\nK=V\r\n";
    for (const auto& C : Cases) {
        ASSERT_TRUE(QDir(Dir.path()).mkdir(C.Folder));
        WriteBytes(Bytes, QStringLiteral("%1/t.ini").arg(C.Folder));
        ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("%1/t.ini").arg(C.Folder))).constData(), C.FileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Dir.filePath(C.Folder)).constData(), C.FolderMode), 0);
    }
    AsUserWithoutRights([&] {
        for (const auto& C : Cases) {
            const QString File = Path(QStringLiteral("%1/t.ini").arg(C.Folder));
            TIniFile Ini(File);
            EXPECT_EQ(WriteError(Ini, "V"), QString()) << C.Folder;
            EXPECT_EQ(WriteError(Ini, "W"), Head.arg(File) + C.Reason.arg(Dir.filePath(C.Folder))) << C.Folder;
            EXPECT_EQ(ReadBytes(QStringLiteral("%1/t.ini").arg(C.Folder)), Bytes) << C.Folder;
        }
    });
    for (const auto& C : Cases)
        ::chmod(QFile::encodeName(Dir.filePath(C.Folder)).constData(), 0755);
}

} // namespace
