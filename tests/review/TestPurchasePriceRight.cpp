// Purchase prices under price control (jjkz): operator 0001 holds right 9001, 0002 does not. What
// each sees of the prices and the amounts at them on the list screens and in the order viewer,
// their column choosers, conditions, prints and exports, and what their layouts keep.
#include "ReviewTestSide.h"

#include "grids/AdvDBEh.h"
#include "host/HostSchema.h"
#include "grids/UnitQuerySet.h"
#include "platform/data/ADODataSet.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/FlatControls.h"
#include "platform/win/IniFiles.h"
#include "review/ListScreenTools.h"
#include "review/OrderViewerLink.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"
#include "support/ColumnChooserAnswer.h"
#include "support/PdfText.h"
#include "support/ZipPart.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const QStringList PriceCaptions = {QStringLiteral("无税进价"), QStringLiteral("含税进价"),
                                   QStringLiteral("无税金额"), QStringLiteral("含税金额"),
                                   QStringLiteral("订货税金")};

bool AnyPriceIn(const QString& Text)
{
    for (const QString& Caption : PriceCaptions)
        if (Text.contains(Caption))
            return true;
    return false;
}

QString FileText(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
}

// A preview open now is exported to each file and closed.
std::function<void(QWidget*)> ExportPreview(const QStringList& Files)
{
    return [Files](QWidget* Dialog) {
        auto* Preview = qobject_cast<TReportPreview*>(Dialog);
        ASSERT_NE(Preview, nullptr);
        for (const QString& File : Files)
            Preview->ExportTo(File);
        Preview->close();
    };
}

class PurchasePriceRightTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { RemoveScreenIni(); }
    void TearDown() override { RemoveScreenIni(); }
    bool Right() const { return GetParam(); }
    QString Operator() const { return Right() ? QStringLiteral("0001") : QStringLiteral("0002"); }

    // A list screen as the operator uses it: a search, 全选 in the chooser, the filter dialog's
    // fields, the preview saved as CSV, then closed. Nothing of a purchase price shows without
    // the right; the layout stored then leaves the price columns as they were.
    template <class TScreen>
    void WalkListScreen(const std::function<void(TScreen&)>& BeforeSearch = {})
    {
        TReviewSide Side;
        Side.Run(QStringLiteral("insert into tbSysMsg(f_csmc,f_csz) values('jjkz','1')"));
        TScreen* Screen = Side.Open<TScreen>(Operator());
        ASSERT_NE(Screen, nullptr);
        Flush();
        EXPECT_EQ(Screen->PriceRight, Right());
        if (BeforeSearch)
            BeforeSearch(*Screen);
        {
            TDialogAnswerer Answerer;
            Answerer.Do(FillConditions({}));
            KeyTo(Screen->dgdView, Qt::Key_F2);
            ASSERT_TRUE(Answerer.Done());
        }
        ASSERT_GT(Screen->cdspass->RecordCount(), 0);
        QStringList Offered;
        {
            TDialogAnswerer Answerer;
            Answerer.Do(TickAllColumns(Offered));
            KeyTo(Screen->dgdView, Qt::Key_F3);
            ASSERT_EQ(Answerer.Answered(), 1);
        }
        EXPECT_EQ(AnyPriceIn(Offered.join(QLatin1Char(' '))), Right()) << Offered.join(' ').toStdString();
        int PriceColumns = 0;
        for (const QString& Name : ListPurchasePriceFields)
            if (const TColumnEh* Column = Screen->dgdView->Columns().FindColumnByName(Name)) {
                ++PriceColumns;
                EXPECT_EQ(Column->Visible(), Right()) << Name.toStdString();
            }
        EXPECT_GE(PriceColumns, 3);

        QStringList FilterFields;
        {
            TDialogAnswerer Answerer;
            Answerer.Do([&FilterFields](QWidget* Dialog) {
                auto* Form = qobject_cast<TFrmQuerySet*>(Dialog);
                ASSERT_NE(Form, nullptr);
                for (int i = 0; i < Form->cbxField->count(); ++i)
                    FilterFields << Form->cbxField->itemText(i);
                Form->btnExit->click();
            });
            Click(Screen->ButFilter);
            ASSERT_EQ(Answerer.Answered(), 1);
        }
        EXPECT_TRUE(FilterFields.contains(QStringLiteral("单据号")));
        EXPECT_EQ(AnyPriceIn(FilterFields.join(QLatin1Char(' '))), Right());

        const QString Csv = Side.Dir.filePath(QStringLiteral("result.csv"));
        {
            TDialogAnswerer Answerer;
            Answerer.Do(ExportPreview({Csv}));
            KeyTo(Screen->dgdView, Qt::Key_V, Qt::ControlModifier);
            ASSERT_EQ(Answerer.Answered(), 1);
        }
        const QString Exported = FileText(Csv);
        EXPECT_TRUE(Exported.contains(QStringLiteral("单据号")));
        EXPECT_EQ(AnyPriceIn(Exported), Right()) << Exported.toStdString();

        Click(Screen->btnExit);
        Flush();
        const QString Ini = FileText(ScreenIniPath());
        EXPECT_TRUE(Ini.contains(QStringLiteral("f_djh=")));
        EXPECT_EQ(Ini.contains(QStringLiteral("f_dhje=")), Right()) << Ini.toStdString();
    }
};

} // namespace

TEST_P(PurchasePriceRightTest, TheOrderLineQueryInDetailAndSummary)
{
    WalkListScreen<TFrmOrdanixBillSearch>();
    // A summary's amounts, shown by default.
    WalkListScreen<TFrmOrdanixBillSearch>([](TFrmOrdanixBillSearch& Screen) {
        KeyTo(Screen.CBselect, Qt::Key_Down);
        ASSERT_EQ(UnitOrdanixBillSearch::CurrentView, 1);
    });
}

TEST_P(PurchasePriceRightTest, TheBatchScreen)
{
    WalkListScreen<TFrmOrdanixSomeAffirm>();
}

TEST_P(PurchasePriceRightTest, TheOrderViewerAndTheOrderDisplay)
{
    TReviewSide Side;
    Side.Run(QStringLiteral("insert into tbSysMsg(f_csmc,f_csz) values('jjkz','1')"));
    quarnhost::ImportReportTemplates(Side.SqlHost->Db(), QStringLiteral(QUARN_SOURCE_DIR "/host/templates"),
                                     QStringLiteral("直配订单"));
    const QString Prints = Side.Dir.filePath(QStringLiteral("prints"));
    WriteIni(QStringLiteral("Vornaskpos.ini"), QStringLiteral("Report"), QStringLiteral("PdfFolder"), Prints,
             QString());
    // The last confirmed bill: 72 at 1.20, 86.40 and 11.23 tax, 97.63 with tax, 1.36 a unit with
    // tax; the return line -6.00.
    const QStringList Figures = {QStringLiteral("1.2000"), QStringLiteral("86.40"), QStringLiteral("11.23"),
                                 QStringLiteral("97.63"), QStringLiteral("1.36")};
    const auto CheckFigures = [&](const QString& Text, const char* Where) {
        ASSERT_TRUE(Text.contains(FixtureBill(5))) << Where << "\n" << Text.toStdString();
        for (const QString& Figure : Figures)
            EXPECT_EQ(Text.contains(Figure), Right()) << Where << " " << Figure.toStdString() << "\n"
                                                      << Text.toStdString();
    };

    // The embedded viewer: the chooser's 全选 leaves the prices out; printed without a printer.
    auto* Viewer = Side.Open<TFrmOrdanixSearch>(Operator());
    ASSERT_TRUE(Viewer && !Viewer->StartFailed);
    ASSERT_EQ(Viewer->edtdjh->Text(), FixtureBill(5));
    QApplication::setActiveWindow(Side.Window.get());
    Viewer->sgdInput->setFocus();
    Flush();
    QStringList Offered;
    {
        TDialogAnswerer Answerer;
        Answerer.Do(TickAllColumns(Offered));
        KeyTo(Viewer->sgdInput, Qt::Key_F3);
        ASSERT_EQ(Answerer.Answered(), 1);
    }
    EXPECT_EQ(AnyPriceIn(Offered.join(QLatin1Char(' '))), Right());
    for (const TOrderCol Id : {TOrderCol::Dhdj, TOrderCol::Dhje, TOrderCol::Dhhsdj, TOrderCol::Dhhsje})
        EXPECT_EQ(ColumnVisible(Viewer->sgdInput->Columns()[Viewer->Col(Id)]), Right());
    QApplication::setActiveWindow(Side.Window.get());
    Viewer->sgdInput->setFocus();
    Flush();
    KeyTo(Viewer->sgdInput, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(Viewer->LastPrint().Status, TBillPrintStatus::Printed);
    // Printed to a PDF where the machine has no printer: its text is read back.
    if (!Viewer->LastPrint().PdfFile.isEmpty()) {
        const QString Pdf = PdfText(Viewer->LastPrint().PdfFile);
        ASSERT_FALSE(Pdf.isEmpty()) << Viewer->LastPrint().PdfFile.toStdString();
        CheckFigures(Pdf, "viewer's PDF");
    }
    Click(Viewer->btnExit);
    Flush();

    // The display of one order, as the list screens open it: its preview's text and workbook.
    QWidget Caller;
    const QString Text = Side.Dir.filePath(QStringLiteral("display.txt"));
    const QString Xlsx = Side.Dir.filePath(QStringLiteral("display.xlsx"));
    {
        TDialogAnswerer Answerer;
        Answerer.Do([&](QWidget* Display) {
            TDialogAnswerer Preview;
            Preview.Do(ExportPreview({Text, Xlsx}));
            // The key as the user's keyboard sends it: to the display's focused control.
            QApplication::setActiveWindow(Display);
            Flush();
            QWidget* Focus = QApplication::focusWidget();
            KeyTo(Focus && Display->isAncestorOf(Focus) ? Focus : Display, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(Preview.Answered(), 1);
            Display->close();
        });
        OpenOrderViewer(&Caller, {Operator(), QStringLiteral("01"), FixtureBill(5), FixturePeriod});
        ASSERT_EQ(Answerer.Answered(), 1);
        EXPECT_EQ(Answerer.Caption(), "直配订单显示");
    }
    CheckFigures(FileText(Text), "display's text");
    const QString Sheet = ZipPart(Xlsx, QStringLiteral("xl/sharedStrings.xml"))
        + ZipPart(Xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(Sheet.isEmpty());
    EXPECT_EQ(Sheet.contains(QStringLiteral("86.4")), Right()) << Sheet.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operators, PurchasePriceRightTest, ::testing::Values(true, false),
                         [](const auto& Info) { return Info.param ? "WithTheRight" : "WithoutTheRight"; });
