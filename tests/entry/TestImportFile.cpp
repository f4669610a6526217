// The text import into department 0201 from supplier 01 on the fixture database: each line's
// checks in order with their log texts, the lines produced, and the file encodings.
#include "OrderInputFixture.h"

#include "entry/UnitImportFile.h"
#include "platform/win/TextCodec.h"
#include "model/UnitSet.h"
#include "support/DialogAnswerer.h"
#include "support/SpecialFiles.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>

namespace {

// Every import log begins with Start and ends with an empty entry followed by Done; Import checks
// this frame and returns only the entries between.
const QString Start = QStringLiteral("正在加载数据.........");
const QString Done = QStringLiteral("加载完毕......");

class ImportTest : public TOrderInputTest {
protected:
    void SetUp() override
    {
        TOrderInputTest::SetUp();
        // Whole quantities for the cola, no retail price for the milk powder.
        Exec("update tbspda set f_xskz=1 where f_spbm='100100002'");
        Exec("update tbspda set f_xsdj=0 where f_spbm='100100003'");
    }
    // The log between the start and end texts.
    QStringList Import(const QByteArray& Bytes)
    {
        // The file is truncated on each call, so a shorter content leaves no tail from an earlier
        // case.
        const QString Path = Dir.filePath(QStringLiteral("import.txt"));
        QFile f(Path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
        f.close();
        // Lines is cleared so that Summary and the duplicate check only see this file.
        Lines.Clear();
        QStringList log;
        TImportFile Importer(Context);
        Importer.OnLog = [&log](const QString& Text) { log << Text; };
        Importer.ErrorOwner = &Screen;
        // LastError and Finished are set again on every call, so a test reads the outcome of its
        // last import only.
        LastError.clear();
        Finished = Importer.ImportFile(Path, Lines, LastError);
        EXPECT_EQ(log.value(0), Start);
        // A log such as [Start, msg, "", Done] has four entries, and mid(1, 4 − 3) keeps just
        // [msg].
        EXPECT_EQ(log.mid(log.size() - 2), QStringList({QString(), Done}));
        return log.mid(1, log.size() - 3);
    }
    QStringList Summary() const
    {
        QStringList s;
        for (int i = 0; i < Lines.Count(); ++i) {
            const TIndentRecord* l = Lines.Items(i);
            s << l->Spbm + (l->Zmbm.isEmpty() ? QString() : "/" + l->Zmbm) + " "
                    + QString::number(l->Dhsl);
        }
        return s;
    }

    TIndentRecords Lines;
    QWidget Screen;
    bool Finished = true;
    QString LastError;
};

// Text is the whole file content, Log the expected entries between the start and end texts, and
// Lines the expected Summary.
struct TImportCase {
    const char* Name;
    const char* Text;
    QStringList Log;
    QStringList Lines;
};

const TImportCase kCases[] = {
    {"a good line", "100100001,12\n", {"商品100100001加载成功!"}, {"100100001 12"}},
    {"pieces trimmed, after the second ignored", " 100100001 , 3 ,x\n", {"商品100100001加载成功!"},
     {"100100001 3"}},
    {"empty lines and codes skipped", "\n   \n ,5\n", {}, {}},
    {"a code twice", "100100001,1\n100100001,2\n",
     {"商品100100001加载成功!", "商品100100001已经存在，不允许录入"}, {"100100001 1"}},
    {"quantity not a number", "100100001,abc\n100100001\n100100001,1,5\n100100001,1e\n",
     {"商品100100001的直配数量[abc]不是数字，不允许录入", "商品100100001的直配数量[]不是数字，不允许录入",
      "商品100100001加载成功!", "商品100100001已经存在，不允许录入"},
     {"100100001 1"}},
    {"unknown code with a quote", "99'9,1\n", {"没有商品为99'9信息，不允许录入"}, {}},
    {"sales-based purchasing", "100100005,1\n", {"商品100100005为以销计进或生鲜商品，不允许录入"}, {}},
    {"no supplier relation", "100100006,1\n", {"商品100100006没有供应商对照，不允许操作!"}, {}},
    {"amount-controlled", "100100003,1\n", {"商品100100003为金额控制类商品，不允许录入!"}, {}},
    {"whole quantities", "100100002,2.5\n100100002,2.004\n",
     {"商品100100002为小数控制，合计数量不能为小数，不允许录入!", "商品100100002加载成功!"},
     {"100100002 2.004"}},
    {"business state", "100100007,2\n100100007,0\n",
     {"入货部门0201商品100100007该商品不能直配订货！",
      "入货部门0201商品100100007该商品不能直配退货订货！"},
     {}},
    {"zero is a return and passes", "100100001,0\n", {"商品100100001加载成功!"}, {"100100001 0"}},
    {"negative quantity", "100100001,-4\n", {"商品100100001加载成功!"}, {"100100001 -4"}},
    {"one line per sub-code", "100100004,2\n",
     {"商品100100004子码 L加载成功!", "商品100100004子码 M加载成功!", "商品100100004子码 S加载成功!"},
     {"100100004/L 2", "100100004/M 2", "100100004/S 2"}},
};

} // namespace

TEST_P(ImportTest, EachLineRunsTheChecksInOrder)
{
    // The cases share one fixture, but each Import clears Lines, so the "already exists" check
    // only sees lines from the same file.
    for (const TImportCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Import(c.Text), c.Log);
        EXPECT_EQ(Summary(), c.Lines);
    }
}

// A code or quantity shows in the log cut to 40 characters; a quantity, or an amount at the
// goods' price (1.20, tax 13%), beyond what the grid shows with its decimals is refused.
TEST_P(ImportTest, LongTextsAreCutAndFiguresOutOfRangeRefused)
{
    const QString code(100000, QLatin1Char('x')), qty(100000, QLatin1Char('9'));
    // A cut text keeps its first 40 characters and adds an ellipsis; for "x" followed by nines,
    // that is the "x" plus 39 nines.
    const QString cut = QString(40, QLatin1Char('x')) + QChar(0x2026);
    const struct {
        QString Text;
        QString Log;
    } cases[] = {
        {code, "商品" + cut + "的直配数量[]不是数字，不允许录入"},
        {code + ",1", "没有商品为" + cut + "信息，不允许录入"},
        {"100100001,x" + qty, "商品100100001的直配数量[x" + qty.left(39) + QChar(0x2026) + "]不是数字，不允许录入"},
        {"100100001," + qty, "商品100100001的直配数量[" + qty.left(40) + QChar(0x2026) + "]超出范围，不允许录入"},
        {"100100001,1e308", "商品100100001的直配数量[1e308]超出范围，不允许录入"},
        {"100100001,-1e13", "商品100100001的直配数量[-1e13]超出范围，不允许录入"},
        {"100100001,9e12", "商品100100001的订货金额超出范围，不允许录入"},
        {"100100001,8e12", "商品100100001的订货金额超出范围，不允许录入"},
        {"100100001,7e12", "商品100100001加载成功!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.left(20).toStdString());
        EXPECT_EQ(Import(c.Text.toUtf8()), QStringList({c.Log}));
    }
    // A quantity mask of three decimals leaves room for 12 whole digits.
    Context.QtyMask = QStringLiteral("0.000");
    EXPECT_EQ(Import("100100001,1e12"), QStringList({"商品100100001的直配数量[1e12]超出范围，不允许录入"}));
}

TEST_P(ImportTest, LineFromTheGoodsRow)
{
    Import("100100001,12\n");
    ASSERT_EQ(Lines.Count(), 1);
    const TIndentRecord& l = *Lines.Items(0);
    EXPECT_EQ(l.Spmc, QStringLiteral("矿泉水"));
    // The import uses the base unit (ratio 1, the barcode with the smallest ratio), while the
    // load-in uses the pack of 24; the retail amount 24 is 2.00 × 12.
    EXPECT_EQ(l.Sptm, QStringLiteral("6900000000001")); // smallest ratio
    EXPECT_EQ(l.Jldw, QStringLiteral("个"));
    EXPECT_EQ(l.Dwbl, 1);
    EXPECT_DOUBLE_EQ(l.Dhdj, 1.2);
    EXPECT_DOUBLE_EQ(l.Dhhsdj, 1.2 * 1.13);
    EXPECT_DOUBLE_EQ(l.Dhje, 1.2 * 12);
    EXPECT_DOUBLE_EQ(l.Dhhsje, 1.2 * 1.13 * 12);
    EXPECT_DOUBLE_EQ(l.Lsje, 24);
    EXPECT_DOUBLE_EQ(l.Zhjj, 1.2);
    EXPECT_EQ(l.Kcsl + l.Mlv + l.Phhs + l.Zmqy, 0);
    EXPECT_FALSE(l.Zpbz);

    // Without a last purchase price the retail price without tax is taken.
    Exec("update tbspda set f_zhjj=0.004 where f_spbm='100100001'");
    Import("100100001,1\n");
    EXPECT_DOUBLE_EQ(Lines.Items(0)->Dhdj, 2.0 / 1.13);
}

TEST_P(ImportTest, EncodingsAndLineEnds)
{
    // The goods name is read as an unknown code, so it comes back intact in the log only when the
    // line was decoded correctly.
    const QString Unknown = QStringLiteral("没有商品为矿泉水信息，不允许录入");
    const QByteArray Name = QStringLiteral("矿泉水").toUtf8();
    const struct {
        const char* Name;
        QByteArray Bytes;
    } files[] = {
        {"UTF-8, LF", Name + ",1\n100100001,2"},
        {"UTF-8 with BOM, CR LF", "\xEF\xBB\xBF" + Name + ",1\r\n100100001,2\r\n"},
        {"GBK, CR LF", StringToGbk(QStringLiteral("矿泉水,1\r\n100100001,2\r\n"))},
        {"GBK, CR", StringToGbk(QStringLiteral("矿泉水,1\r100100001,2\r"))},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(Import(f.Bytes), QStringList({Unknown, "商品100100001加载成功!"}));
        EXPECT_EQ(Summary(), QStringList({"100100001 2"}));
    }
    // Neither: the file is refused, naming the line, and nothing is imported.
    EXPECT_EQ(Import("100100001,1\r\n\xFF\xFE,1\r\n"),
              QStringList({"文件第2行既不是UTF-8也不是GBK文本，不能导入"}));
    // The length is given explicitly so that QByteArray keeps the embedded NUL bytes.
    EXPECT_EQ(Import(QByteArray("1\0000\0000\0,\0001\0", 10)),
              QStringList({"文件第1行既不是UTF-8也不是GBK文本，不能导入"}));
    EXPECT_EQ(Import("\xEF\xBB\xBF" "100100001,1\n\xB0\xA1,1\n"),
              QStringList({"文件第2行既不是UTF-8也不是GBK文本，不能导入"}));
    EXPECT_EQ(Lines.Count(), 0);
}

TEST_P(ImportTest, FailedChecksAreRefusals)
{
    // Out of the operator's managed range.
    Context.StaffCode = QStringLiteral("0002");
    Context.RecvDept = QStringLiteral("0301");
    EXPECT_EQ(Import("100100001,1\n"), QStringList({"商品100100001不在分管范围内，不允许录入"}));

    // The supplier check fails after its own box: refused, not taken unchecked.
    Context.StaffCode = QStringLiteral("0001");
    Context.RecvDept = QStringLiteral("0201");
    // Without the dqny row the supplier lookup raises a box; once it is answered, the goods is
    // refused and no line is added.
    Exec("delete from tbSysMsg where f_csmc='dqny'");
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnOK");
    EXPECT_EQ(Import("100100001,1\n"), QStringList({"商品100100001取供应商对照时出错，不允许操作!"}));
    EXPECT_EQ(Answerer.Text(), QStringLiteral("没有可利用的系统当前年月！"));
    EXPECT_EQ(Lines.Count(), 0);
}

TEST_P(ImportTest, AKindWithoutStatementStopsTheImport)
{
    // In a dialect without a statement, the first line stops the import, the second is never
    // tried, Finished becomes false, and LastError carries the reason.
    Open(QStringLiteral("ORACLE"));
    EXPECT_EQ(Import("100100001,1\n100100002,1\n"),
              QStringList({"文件第1行处理出错，导入中止"}));
    EXPECT_FALSE(Finished);
    EXPECT_EQ(LastError, QStringLiteral("不支持的数据库类型！"));
}

TEST_P(ImportTest, AGoodsQueryTheHostRefusesStopsTheImport)
{
    // Once the table is dropped, the host's error box names it, and the import stops at the first
    // goods.
    Exec("drop table tbsptm");
    TDialogAnswerer Answerer;
    Answerer.PressButton("btnOK");
    EXPECT_EQ(Import("100100001,1\n100100002,1\n"),
              QStringList({"商品100100001信息读取失败，导入中止"}));
    EXPECT_EQ(Answerer.Answered(), 1);
    EXPECT_TRUE(Answerer.Text().contains("tbsptm")) << Answerer.Text().toStdString();
    EXPECT_EQ(Lines.Count(), 0);
}

TEST_P(ImportTest, MissingFileIsLogged)
{
    QStringList log;
    TImportFile Importer(Context);
    Importer.OnLog = [&log](const QString& Text) { log << Text; };
    QString err;
    // A file that cannot be opened is only logged: ImportFile still returns true, with the log
    // framed as Start, the message, "", Done.
    EXPECT_TRUE(Importer.ImportFile(Dir.filePath(QStringLiteral("none.txt")), Lines, err));
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[1].endsWith(QStringLiteral("none.txt不能打开，不能导入")));
}

INSTANTIATE_TEST_SUITE_P(Dialects, ImportTest, ::testing::Values("SQLSERVER", "DB2"));

// A file of more lines than an order takes, or of more bytes than such lines need, is refused
// before its lines are looked at; every line counts, blank ones too.
TEST(ReadImportFile, RefusesFilesTooLargeForAnOrder)
{
    QTemporaryDir Dir;
    const QString Path = Dir.filePath(QStringLiteral("import.txt"));
    const auto write = [&Path](const QByteArray& Bytes) {
        QFile f(Path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Bytes);
    };
    // The file opens with a blank line and a line with no code, then adds MaxImportLines − 2
    // lines, so exactly MaxImportLines are read and the blank ones are counted.
    QByteArray full = "\n ,5\r\n";
    for (int i = 2; i < MaxImportLines; ++i)
        full += "1,1\n";
    QStringList Texts;
    QString Error;
    write(full);
    EXPECT_TRUE(ReadImportFile(Path, Texts, Error)) << Error.toStdString();
    EXPECT_EQ(Texts.size(), MaxImportLines);
    const struct {
        const char* Name;
        QByteArray More;
    } over[] = {{"a goods line", "2,1"}, {"an empty line", "\n"}, {"a lone CR", "\r"}};
    for (const auto& c : over) {
        SCOPED_TRACE(c.Name);
        write(full + c.More);
        EXPECT_FALSE(ReadImportFile(Path, Texts, Error));
        EXPECT_EQ(Error, QStringLiteral("文件有100001行，一张单据最多100000行，不能导入"));
        EXPECT_TRUE(Texts.isEmpty());
    }
    // Line breaks alone up to the size limit: refused, without a line of them split off.
    write(QByteArray(MaxImportBytes, '\n'));
    EXPECT_FALSE(ReadImportFile(Path, Texts, Error));
    EXPECT_EQ(Error, QStringLiteral("文件有67108864行，一张单据最多100000行，不能导入"));
    {
        QFile f(Path);
        ASSERT_TRUE(f.resize(MaxImportBytes + 1));
    }
    EXPECT_FALSE(ReadImportFile(Path, Texts, Error));
    EXPECT_EQ(Error, QStringLiteral("文件大于64MB，不能导入"));
}

// What only looks like a file (a device, a link to one, a pipe no one writes) is refused at once,
// never read without end.
TEST(ReadImportFile, ReadsOnlyRegularFiles)
{
    QTemporaryDir Dir;
    // The directory itself is added to the special files, and it must be refused the same way.
    const QStringList Paths = SpecialFiles(Dir, QStringLiteral(".txt")) << Dir.path();
    for (const QString& Path : Paths) {
        SCOPED_TRACE(Path.toStdString());
        QStringList Texts;
        QString Error;
        EXPECT_FALSE(ReadImportFile(Path, Texts, Error));
        EXPECT_EQ(Error, QStringLiteral("文件") + Path + QStringLiteral("不是普通文件，不能导入"));
    }
}

TEST(ImportHead, MissingDepartmentOrSupplier)
{
    EXPECT_TRUE(CheckImportHead("0201", "01").Ok());
    // With both fields empty, only the department is reported, and focus goes to it.
    const TImportHeadCheck d = CheckImportHead("", "");
    EXPECT_EQ(d.Message, QStringLiteral("入货部门不能为空！"));
    EXPECT_EQ(d.Focus, TImportHeadFocus::RecvDept);
    const TImportHeadCheck s = CheckImportHead("0201", "");
    EXPECT_EQ(s.Message, QStringLiteral("供应商编码不能为空！"));
    EXPECT_EQ(s.Focus, TImportHeadFocus::Supplier);
}

TEST(ImportLogPanel, CentredOnThePanelAndHiddenByOk)
{
    QWidget PanelMain;
    PanelMain.resize(1000, 700);
    PanelMain.show();
    TImportLogPanel Panel(&PanelMain);
    EXPECT_FALSE(Panel.isVisible());
    EXPECT_EQ(Panel.pnltitle->text(), QStringLiteral("批录入数据加载"));
    Panel.listInfo->setPlainText("old");
    Panel.ShowIn(&PanelMain);
    EXPECT_TRUE(Panel.isVisible());
    // The panel is centred with integer division of the spare width and height.
    EXPECT_EQ(Panel.pos(), QPoint((1000 - Panel.width()) / 2, (700 - Panel.height()) / 2));
    // ShowIn clears the text left from an earlier use.
    EXPECT_TRUE(Panel.listInfo->toPlainText().isEmpty());
    Panel.Add(Start);
    Panel.Add(QStringLiteral("商品1001加载成功!"));
    EXPECT_EQ(Panel.Lines(), QStringList({Start, "商品1001加载成功!"}));
    // Adding log lines does not move the progress bar.
    EXPECT_EQ(Panel.Pbarrecord->value(), 0);
    Panel.FlatButton1->Click();
    EXPECT_FALSE(Panel.isVisible());
}
