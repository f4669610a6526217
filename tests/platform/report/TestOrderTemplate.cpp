// The order templates the host seeds: they load from their stored form and print the order.

#include "platform/report/Report.h"
#include "platform/report/ReportHex.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

QByteArray TemplateFile(const char* name)
{
    QFile f(QDir(QStringLiteral(QUARN_SOURCE_DIR "/host/templates")).filePath(QString::fromUtf8(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The print rows as the order screens fill them.
TReportTable PrintRows(int count)
{
    TReportTable t;
    for (const char* f : {"f_spbm", "f_sphh", "f_spmc", "f_sptm", "f_spcd", "f_ggxh", "f_jldw", "f_bzjldw", "f_spph", "f_scrq",
                          "f_zmbm", "f_zmmc", "f_dhbz", "f_thyybm", "f_yymc"})
        t.AddField(QString::fromLatin1(f));
    const int sl = t.AddField(QStringLiteral("f_dhsl"), true, QStringLiteral("0.00"));
    for (const char* f : {"f_dhdj", "f_dhhsdj", "f_dhje", "f_dhhsje", "f_dhsj", "f_sl", "f_dwbl"})
        t.AddField(QString::fromLatin1(f), true);
    for (int i = 1; i <= count; ++i) {
        std::vector<QVariant> row(t.Fields().size());
        row[0] = QStringLiteral("10%1").arg(i, 4, 10, QLatin1Char('0'));
        row[2] = QStringLiteral("康师傅红烧牛肉面%1").arg(i);
        row[3] = QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
        row[5] = QStringLiteral("120g*24");
        row[6] = QStringLiteral("箱");
        row[sl] = 2.0;
        row[sl + 1] = 50.0;   // f_dhdj
        row[sl + 2] = 56.5;   // f_dhhsdj
        row[sl + 3] = 100.0;  // f_dhje
        row[sl + 4] = 113.0;  // f_dhhsje
        row[sl + 5] = 13.0;   // f_dhsj
        row[sl + 6] = 13.0;   // f_sl
        row[sl + 7] = 24.0;   // f_dwbl
        t.AppendRow(std::move(row));
    }
    return t;
}

} // namespace

TEST(OrderTemplate, EveryTemplatePrintsTheOrder)
{
    for (const char* name : {"zpdd.xml", "zpdd_detail.xml"}) {
        SCOPED_TRACE(name);
        TReport r;
        ASSERT_NO_THROW(r.LoadFromHex(ReportTextToHex(TemplateFile(name))));
        TReportTable rows = PrintRows(45);
        r.SetDataSet(QStringLiteral("cdsPrint"), &rows);
        r.SetVariable(QStringLiteral("djh"), QStringLiteral("000000000123"));
        r.SetVariable(QStringLiteral("PrintFlag"), QStringLiteral("待确认"));
        r.SetVariable(QStringLiteral("chmc"), QStringLiteral("华丰食品有限公司"));
        auto* band = dynamic_cast<TReportBand*>(r.FindObject(QStringLiteral("MasterData")));
        ASSERT_NE(band, nullptr);
        band->LinesPerPage = 20;
        const TPreparedReport p = r.Prepare();
        ASSERT_EQ(p.PageCount(), 3);
        const QString text = p.ToText();
        EXPECT_EQ(text.count(QStringLiteral("待确认")), 3);
        EXPECT_EQ(text.count(QStringLiteral("000000000123")), 3);
        EXPECT_TRUE(text.contains(QStringLiteral("华丰食品有限公司")));
        EXPECT_TRUE(text.contains(QStringLiteral("第 3 页 / 共 3 页")));
        EXPECT_TRUE(text.contains(QStringLiteral("康师傅红烧牛肉面45")));
        EXPECT_TRUE(text.contains(QStringLiteral("5085.00"))); // 45 x 113.00
        EXPECT_TRUE(p.PageLines(2).join(QLatin1Char('\n')).contains(QStringLiteral("90.00"))); // 45 x 2
    }
}
