// The order templates the host seeds: they load from their stored form and print the order.

#include "platform/data/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportHex.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

QByteArray TemplateFile(const char* name)
{
    // The templates are read from the source tree, under host/templates below QUARN_SOURCE_DIR.
    QFile f(QDir(QStringLiteral(QUARN_SOURCE_DIR "/host/templates")).filePath(QString::fromUtf8(name)));
    // EXPECT rather than ASSERT: a missing file is reported with its name, and the test goes on
    // with the empty bytes that readAll gives an unopened file.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The print rows as the order screens fill them; NotedRow gets Note as its line note.
TReportTable PrintRows(int count, int NotedRow = -1, const QString& Note = {})
{
    // Field order fixes the indexes used below. The fifteen texts take indexes 0 to 14, so row[2],
    // row[3], row[5], row[6] and row[12] depend on this list.
    TReportTable t;
    for (const char* f : {"f_spbm", "f_sphh", "f_spmc", "f_sptm", "f_spcd", "f_ggxh", "f_jldw", "f_bzjldw", "f_spph", "f_scrq",
                          "f_zmbm", "f_zmmc", "f_dhbz", "f_thyybm", "f_yymc"})
        t.AddField(QString::fromLatin1(f));
    // f_dhsl comes straight after the texts, at index 15. The seven numbers after it are reached
    // as sl + 1 to sl + 7, so a field inserted before them shifts every one of those indexes.
    const int sl = t.AddField(QStringLiteral("f_dhsl"), true, QStringLiteral("0.00"));
    for (const char* f : {"f_dhdj", "f_dhhsdj", "f_dhje", "f_dhhsje", "f_dhsj", "f_sl", "f_dwbl"})
        t.AddField(QString::fromLatin1(f), true);
    // i counts from 1 and codes are zero padded, so each row's texts differ. For i = 7 the code is
    // "100007" and the 13-digit text is "6900000000007".
    for (int i = 1; i <= count; ++i) {
        // The row is sized to the field count, so any field not set below stays a null QVariant.
        std::vector<QVariant> row(t.Fields().size());
        row[0] = QStringLiteral("10%1").arg(i, 4, 10, QLatin1Char('0'));
        row[2] = QStringLiteral("康师傅红烧牛肉面%1").arg(i);
        row[3] = QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'));
        row[5] = QStringLiteral("120g*24");
        row[6] = QStringLiteral("箱");
        // Every row has quantity 2 and amount with tax 113.00. Over 45 rows that totals 90.00 and
        // 5085.00, the figures the first test looks for.
        row[sl] = 2.0;
        row[sl + 1] = 50.0;   // f_dhdj
        row[sl + 2] = 56.5;   // f_dhhsdj
        row[sl + 3] = 100.0;  // f_dhje
        row[sl + 4] = 113.0;  // f_dhhsje
        row[sl + 5] = 13.0;   // f_dhsj
        row[sl + 6] = 13.0;   // f_sl
        row[sl + 7] = 24.0;   // f_dwbl
        // NotedRow counts from 0 while i counts from 1. The default of -1 matches no row, so no
        // row gets a note.
        if (i - 1 == NotedRow)
            row[12] = Note;   // f_dhbz
        t.AppendRow(std::move(row));
    }
    return t;
}

} // namespace

TEST(OrderTemplate, EveryTemplatePrintsTheOrder)
{
    // Both seeded templates go through the same checks. SCOPED_TRACE names the one a failure comes
    // from.
    for (const char* name : {"zpdd.xml", "zpdd_detail.xml"}) {
        SCOPED_TRACE(name);
        TReport r;
        // The template is stored as plain XML. Converting it to hex first sends it through the
        // same LoadFromHex path the stored form takes.
        ASSERT_NO_THROW(r.LoadFromHex(ReportTextToHex(TemplateFile(name))));
        TReportTable rows = PrintRows(45);
        r.SetDataSet(QStringLiteral("cdsPrint"), &rows);
        r.SetVariable(QStringLiteral("djh"), QStringLiteral("000000000123"));
        r.SetVariable(QStringLiteral("PrintFlag"), QStringLiteral("待确认"));
        r.SetVariable(QStringLiteral("chmc"), QStringLiteral("华丰食品有限公司"));
        // The detail band is found by its name. A template that renames it fails here, before any
        // page count is checked.
        auto* band = dynamic_cast<TReportBand*>(r.FindObject(QStringLiteral("MasterData")));
        ASSERT_NE(band, nullptr);
        // 45 rows at 20 a page give pages of 20, 20 and 5 rows, so three pages.
        band->LinesPerPage = 20;
        const TPreparedReport p = r.Prepare();
        ASSERT_EQ(p.PageCount(), 3);
        const QString text = p.ToText();
        // Each of these texts must appear exactly once per page, three times in all, so they
        // belong to a band printed on every page.
        EXPECT_EQ(text.count(QStringLiteral("待确认")), 3);
        EXPECT_EQ(text.count(QStringLiteral("000000000123")), 3);
        EXPECT_TRUE(text.contains(QStringLiteral("华丰食品有限公司")));
        // The last page must show the final total, so the page count is already known when page 3
        // is printed.
        EXPECT_TRUE(text.contains(QStringLiteral("第 3 页 / 共 3 页")));
        EXPECT_TRUE(text.contains(QStringLiteral("康师傅红烧牛肉面45")));
        EXPECT_TRUE(text.contains(QStringLiteral("5085.00"))); // 45 x 113.00
        // PageLines(2) is the third and last page, where the quantity total is expected.
        EXPECT_TRUE(p.PageLines(2).join(QLatin1Char('\n')).contains(QStringLiteral("90.00"))); // 45 x 2
    }
}

namespace {

// The print dataset with the screens' field definitions and one line whose every text is unique.
struct TFullOrder {
    // A client dataset built from the screens' own field definitions, holding a single posted row.
    TClientDataSet Cds;
    // The constructor fills this with the fields. The second test adds its variables to it before
    // checking that every text was printed.
    std::vector<std::pair<QString, QString>> Expected; // field or variable, the text it prints

    TFullOrder()
    {
        // Twenty-seven text fields with their declared sizes. Each one gets a distinct value
        // below.
        const std::pair<const char*, int> texts[] = {
            {"f_spbm", 15}, {"f_sphh", 15}, {"f_spmc", 50}, {"f_sptm", 15}, {"f_spcd", 50}, {"f_ggxh", 30},
            {"f_dhbm", 12}, {"f_dhmc", 50}, {"f_zdrbm", 15}, {"f_zdrmc", 50}, {"f_bzjldw", 4}, {"f_yxrq", 10},
            {"f_djh", 12}, {"f_dhrq", 10}, {"f_dhbz", 50}, {"f_thyybm", 15}, {"f_yymc", 50}, {"f_rhbm", 12},
            {"f_rhmc", 50}, {"f_bdbm", 15}, {"f_bdmc", 50}, {"f_jldw", 10}, {"f_bzsptm", 15}, {"f_spph", 30},
            {"f_scrq", 12}, {"f_zmbm", 4}, {"f_zmmc", 30}};
        const std::pair<const char*, double> numbers[] = {{"f_dhsl", 2.5},    {"f_dhdj", 12.3456}, {"f_dhhsdj", 13.95},
                                                          {"f_dhje", 31.86},  {"f_dhhsje", 34.87}, {"f_dhsj", 3.01},
                                                          {"f_sl", 88},       {"f_dwbl", 777}};
        // Every definition has to be added before CreateDataSet, and fields are only looked up by
        // name after it.
        for (const auto& [name, size] : texts)
            Cds.FieldDefs().Add(QString::fromLatin1(name), ftString, size);
        for (const auto& [name, value] : numbers)
            Cds.FieldDefs().Add(QString::fromLatin1(name), ftFloat);
        Cds.CreateDataSet();
        // The field's own format is "0.00". The expected "2.500" further down shows that the
        // numformat variable "0.000" takes precedence over it.
        Cds.FieldByName(QStringLiteral("f_dhsl"))->SetDisplayFormat(QStringLiteral("0.00"));
        Cds.Append();
        int n = 0;
        for (const auto& [name, size] : texts) {
            // The values run from "Q01" to "Q27" in declaration order. Two-digit padding keeps one
            // from sitting inside another, as "Q1" would inside "Q10", which would let contains()
            // pass for a field that never printed.
            const QString v = QStringLiteral("Q%1").arg(++n, 2, 10, QLatin1Char('0'));
            Cds.FieldByName(QString::fromLatin1(name))->SetAsString(v);
            Expected.emplace_back(QString::fromLatin1(name), v);
        }
        for (const auto& [name, value] : numbers)
            Cds.FieldByName(QString::fromLatin1(name))->SetAsFloat(value);
        // Post stores the appended row. The pairs added after it give each number as the templates
        // should print it.
        Cds.Post();
        // Quantities show with the "numformat" variable, the other numbers with the templates' own.
        for (const auto& [name, text] : {std::pair{"f_dhsl", "2.500"}, {"f_dhdj", "12.3456"}, {"f_dhhsdj", "13.95"}, {"f_dhje", "31.86"},
                                         {"f_dhhsje", "34.87"}, {"f_dhsj", "3.01"}, {"f_sl", "88"}, {"f_dwbl", "777"}})
            Expected.emplace_back(QString::fromLatin1(name), QString::fromLatin1(text));
    }
};

} // namespace

TEST(OrderTemplate, EveryTemplatePrintsEveryVariableAndField)
{
    // Twenty variables, set to "V01" through "V20" in order and padded for the same reason as the
    // field texts.
    const char* variables[] = {"dhrq",  "yxrq",      "djh",  "zbdhbz", "rhbm",  "rhmc",    "chbm",   "chmc",   "dhbm",
                               "dhmc",  "zdrbm",     "zdrmc", "PrintFlag", "dz", "lxdh",    "cz",     "shdwlxr", "shdwdh",
                               "shdwcz", "qrrmc"};
    for (const char* name : {"zpdd.xml", "zpdd_detail.xml"}) {
        SCOPED_TRACE(name);
        TReport r;
        ASSERT_NO_THROW(r.LoadFromHex(ReportTextToHex(TemplateFile(name))));
        TFullOrder order;
        // The cast picks the TDataSet overload of SetDataSet, the one a client dataset is bound
        // through.
        r.SetDataSet(QStringLiteral("cdsPrint"), static_cast<const TDataSet*>(&order.Cds));
        int n = 0;
        for (const char* v : variables) {
            const QString text = QStringLiteral("V%1").arg(++n, 2, 10, QLatin1Char('0'));
            r.SetVariable(QString::fromLatin1(v), text);
            order.Expected.emplace_back(QString::fromLatin1(v), text);
        }
        // With numformat "0.000", f_dhsl prints "2.500" even though its field format is "0.00".
        r.SetVariable(QStringLiteral("numformat"), QStringLiteral("0.000"));
        const TPreparedReport p = r.Prepare();
        // A single line of data must fit on one page, so every text is searched on that page's
        // output.
        ASSERT_EQ(p.PageCount(), 1);
        const QString text = p.ToText();
        // The streamed message names the field or variable whose text is missing.
        for (const auto& [what, value] : order.Expected)
            EXPECT_TRUE(text.contains(value)) << what.toStdString() << " = " << value.toStdString();
    }
}

TEST(OrderTemplate, TemplatesAreStoredUnderNamesOfTheirOwn)
{
    // The host stores a template under its title: two equal titles would hide one of them.
    TReport portrait, landscape;
    portrait.LoadFromHex(ReportTextToHex(TemplateFile("zpdd.xml")));
    landscape.LoadFromHex(ReportTextToHex(TemplateFile("zpdd_detail.xml")));
    EXPECT_EQ(portrait.Title, QStringLiteral("直配订单"));
    EXPECT_EQ(landscape.Title, QStringLiteral("直配订单(横向明细)"));
    // Only the detail template prints landscape.
    EXPECT_FALSE(portrait.Landscape);
    EXPECT_TRUE(landscape.Landscape);
}

TEST(OrderTemplate, TextLinesHoldAnOrdersTextsWhole)
{
    // An order's usual texts: no line of text runs out of its box into its neighbour.
    const std::pair<const char*, const char*> head[] = {
        {"f_djh", "202601000008"}, {"f_dhrq", "2026-01-15"}, {"f_yxrq", "2026-01-22"}, {"f_zdrbm", "0002"},
        {"f_zdrmc", "王丽"},       {"f_dhbm", "01"},         {"f_dhmc", "总部"},       {"f_rhbm", "0201"},
        {"f_rhmc", "中山路店"},    {"f_bdbm", "02"},         {"f_bdmc", "悦动饮料（浙江）有限公司"}};
    // One row whose fields carry the same texts as the variables set below, so a box printing
    // either one is measured.
    TReportTable rows;
    for (const auto& [name, text] : head)
        rows.AddField(QString::fromLatin1(name));
    std::vector<QVariant> row;
    for (const auto& [name, text] : head)
        row.push_back(QString::fromUtf8(text));
    rows.AppendRow(row);
    for (const char* name : {"zpdd.xml", "zpdd_detail.xml"}) {
        SCOPED_TRACE(name);
        TReport r;
        ASSERT_NO_THROW(r.LoadFromHex(ReportTextToHex(TemplateFile(name))));
        r.SetDataSet(QStringLiteral("cdsPrint"), &rows);
        for (const auto& [variable, text] : head)
            r.SetVariable(QString::fromLatin1(variable + 2), QString::fromUtf8(text));
        const TPreparedReport p = r.Prepare();
        for (const TPreparedItem& item : p.Pages.at(0).Items) {
            // Wrapped items may break over several lines and empty items take no width, so only
            // single-line texts are measured.
            if (item.WordWrap || item.Text.isEmpty())
                continue;
            QFont font = p.Fonts.at(size_t(item.Font)).ToQFont();
            // Points are turned into pixels at 96 dpi: a 9 pt font becomes qRound(9 × 96 / 72) =
            // 12 px.
            font.setPixelSize(qRound(p.Fonts.at(size_t(item.Font)).Size * 96 / 72));
            // Pixels are turned back into millimetres at the same 96 dpi, so 96 px measure 25.4
            // mm.
            const double widthMm = QFontMetricsF(font).horizontalAdvance(item.Text) * 25.4 / 96;
            EXPECT_LE(widthMm, item.Rect.width() + 0.5) << item.Text.toStdString();
        }
    }
}

namespace {

// Returns the first item on the first page whose text equals text exactly, or nullptr when there
// is none. Later pages are not searched.
const TPreparedItem* ItemWith(const TPreparedReport& p, const QString& text)
{
    for (const TPreparedItem& item : p.Pages.at(0).Items)
        if (item.Text == text)
            return &item;
    return nullptr;
}

} // namespace

TEST(OrderTemplate, QuantityAndPricesStandBesideTheBaseUnitTheyCount)
{
    // Bottles in cases of 24: the line reads 瓶 | 2.50 | 13.95, the case and its ratio apart.
    for (const char* name : {"zpdd.xml", "zpdd_detail.xml"}) {
        SCOPED_TRACE(name);
        TReport r;
        ASSERT_NO_THROW(r.LoadFromHex(ReportTextToHex(TemplateFile(name))));
        TFullOrder order;
        // Edit reopens the fixture's single posted row. Post stores the changed units and ratio.
        order.Cds.Edit();
        order.Cds.FieldByName(QStringLiteral("f_jldw"))->SetAsString(QStringLiteral("箱"));
        order.Cds.FieldByName(QStringLiteral("f_bzjldw"))->SetAsString(QStringLiteral("瓶"));
        order.Cds.FieldByName(QStringLiteral("f_dwbl"))->SetAsFloat(24);
        order.Cds.Post();
        r.SetDataSet(QStringLiteral("cdsPrint"), static_cast<const TDataSet*>(&order.Cds));
        // With numformat "0.00", the quantity 2.5 prints as "2.50".
        r.SetVariable(QStringLiteral("numformat"), QStringLiteral("0.00"));
        const TPreparedReport p = r.Prepare();
        const TPreparedItem* unit = ItemWith(p, QStringLiteral("瓶"));
        const TPreparedItem* quantity = ItemWith(p, QStringLiteral("2.50"));
        const TPreparedItem* price = ItemWith(p, QStringLiteral("13.95"));
        const TPreparedItem* pack = ItemWith(p, QStringLiteral("箱×24"));
        ASSERT_TRUE(unit && quantity && price && pack);
        // Equal tops put unit, quantity and price on the same printed line.
        EXPECT_EQ(unit->Rect.top(), quantity->Rect.top());
        EXPECT_EQ(quantity->Rect.top(), price->Rect.top());
        // The unit's right edge meets the quantity's left edge, so the two are adjacent columns.
        EXPECT_NEAR(unit->Rect.right(), quantity->Rect.left(), 1e-6);
        EXPECT_LT(quantity->Rect.left(), price->Rect.left());
        // The case and its ratio must end before the unit column starts.
        EXPECT_LT(pack->Rect.right(), unit->Rect.left() + 1e-6);
        // The column titles over them say the same.
        const QStringList titles = p.PageLines(0);
        // PageLines joins a line's cells with " | ", so the two titles must stand next to each
        // other in this order.
        EXPECT_TRUE(titles.join(QLatin1Char('\n')).contains(QStringLiteral("基本单位 | 数量 |"))) << titles.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(OrderTemplate, ALongNoteIsPrintedWholeAndTheLineGrowsToHoldIt)
{
    const QString note = QString(50, QChar(0x5907)); // 50 characters, as many as a line note holds
    for (const char* name : {"zpdd.xml", "zpdd_detail.xml"}) {
        SCOPED_TRACE(name);
        TReport r;
        ASSERT_NO_THROW(r.LoadFromHex(ReportTextToHex(TemplateFile(name))));
        // The note goes on the second row, whose row number prints as "2".
        TReportTable rows = PrintRows(3, 1, note);
        r.SetDataSet(QStringLiteral("cdsPrint"), &rows);
        const TPreparedReport p = r.Prepare();
        const TPreparedItem* cell = nullptr;
        // The note's cell is found by content, since its printed text may hold more than the note.
        for (const TPreparedItem& item : p.Pages.at(0).Items)
            if (item.Text.contains(note))
                cell = &item;
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(cell->WordWrap);
        // Every line of the wrapped note is inside its cell, at the pages' resolutions too.
        const TReportFont& font = p.Fonts.at(size_t(cell->Font));
        // The pixel size is rounded separately at each resolution, so each one is checked on its
        // own.
        for (double dpi : {72.0, 96.0, 150.0, 600.0}) {
            QFont f = font.ToQFont();
            f.setPixelSize(qRound(font.Size * dpi / 72));
            // k is pixels per millimetre, about 3.78 at 96 dpi.
            const double k = dpi / 25.4;
            // The text is wrapped to the cell width less 1 mm, converted to pixels. Its height,
            // converted back to millimetres, must fit inside the cell.
            const QRectF need = QFontMetricsF(f).boundingRect(QRectF(0, 0, (cell->Rect.width() - 1) * k, 0), Qt::TextWordWrap, cell->Text);
            EXPECT_LE(need.height() / k, cell->Rect.height() + 1e-6) << dpi;
        }
        // The line grew: the row number's cell as high as the note's, the next line below both.
        const TPreparedItem* number = ItemWith(p, QStringLiteral("2"));
        const TPreparedItem* next = ItemWith(p, QStringLiteral("3"));
        ASSERT_TRUE(number && next);
        EXPECT_NEAR(number->Rect.bottom(), cell->Rect.bottom(), 1e-6);
        EXPECT_NEAR(next->Rect.top(), cell->Rect.bottom(), 1e-6);
        const TPreparedItem* first = ItemWith(p, QStringLiteral("1"));
        ASSERT_NE(first, nullptr);
        // Row 2, from the top of its number to the bottom of the note, is taller than the whole of
        // row 1.
        EXPECT_GT(cell->Rect.bottom() - number->Rect.top(), first->Rect.height());
    }
}
