// Purchase prices under price control (jjkz): operator 0001 holds right 9001, 0002 does not. What
// each sees of the prices and the amounts at them in the order viewer and the order display,
// their column choosers, prints and exports.
#include "ReviewTestSide.h"

#include "host/HostSchema.h"
#include "platform/report/ReportPreview.h"
#include "review/OrderViewerLink.h"
#include "review/UnitOrdanixSearch.h"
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
};

} // namespace

TEST_P(PurchasePriceRightTest, TheOrderViewerAndTheOrderDisplay)
{
    TReviewSide Side;
    Side.Run(QStringLiteral("insert into tbSysMsg(f_csmc,f_csz) values('jjkz','1')"));
    quarnhost::ImportReportTemplates(Side.Host->Db(), QStringLiteral(QUARN_SOURCE_DIR "/host/templates"),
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
        PressKey(Viewer->sgdInput, Qt::Key_F3);
        ASSERT_EQ(Answerer.Answered(), 1);
    }
    EXPECT_EQ(AnyPriceIn(Offered.join(QLatin1Char(' '))), Right());
    for (const TOrderCol Id : {TOrderCol::Dhdj, TOrderCol::Dhje, TOrderCol::Dhhsdj, TOrderCol::Dhhsje})
        EXPECT_EQ(ColumnVisible(Viewer->sgdInput->Columns()[Viewer->Col(Id)]), Right());
    QApplication::setActiveWindow(Side.Window.get());
    Viewer->sgdInput->setFocus();
    Flush();
    PressKey(Viewer->sgdInput, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(Viewer->LastPrint().Status, TBillPrintStatus::Printed);
    const QString Pdf = Viewer->LastPrint().PdfFile.isEmpty() ? QString() : PdfText(Viewer->LastPrint().PdfFile);
    if (!Pdf.isEmpty()) {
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
            PressKey(Focus && Display->isAncestorOf(Focus) ? Focus : Display, Qt::Key_V, Qt::ControlModifier);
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
    if (!Sheet.isEmpty()) {
        EXPECT_EQ(Sheet.contains(QStringLiteral("86.4")), Right()) << Sheet.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Operators, PurchasePriceRightTest, ::testing::Values(true, false),
                         [](const auto& Info) { return Info.param ? "WithTheRight" : "WithoutTheRight"; });
