/*
 * Loads a report template from XML (or from hex-wrapped text), saves it back in the same form,
 * holds the report's variables and data sources, and lays the template out into prepared pages.
 * TReportBuilder does the layout in one run. It first splits each memo's text into literal and
 * bracketed-expression segments. It then opens a page (report title on the first only, page
 * header, column header) and places the master data band once per row of its source, starting a
 * new page when the line cap or the bottom limit is reached. After the rows come the summary and,
 * closing each page, the page footer pinned above the bottom margin. With several pages across,
 * every band is placed on each page of the row side by side, and the total page count is patched
 * into the texts once layout ends. Preview, direct print and PDF export all go through Prepare.
 */
#include "platform/report/Report.h"

#include "platform/report/ReportFormat.h"
#include "platform/report/ReportDataSet.h"
#include "platform/report/ReportHex.h"
#include "platform/report/ReportPreview.h"
#include "platform/win/IniFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

// Run replaces this character in every item recorded in NeedTotal once the final page count is
// known.
const QChar TotalPagesMark(0xE000); // stands for the page count until the last page is known

struct TBandKindName {
    TReportBandKind Kind;
    const char* Name;
};
// LoadFromXml matches a band's type attribute against these names case-insensitively; SaveToXml
// writes the name listed for the band's kind.
constexpr TBandKindName BandKindNames[] = {
    {TReportBandKind::ReportTitle, "ReportTitle"},   {TReportBandKind::PageHeader, "PageHeader"},
    {TReportBandKind::ColumnHeader, "ColumnHeader"}, {TReportBandKind::MasterData, "MasterData"},
    {TReportBandKind::PageFooter, "PageFooter"},     {TReportBandKind::ReportSummary, "ReportSummary"},
};

// Every parse failure ends here; LoadFromXml and LoadFromHex catch it, clear the report and
// rethrow, so a failed load leaves the cleared defaults rather than a half-built report.
[[noreturn]] void Malformed(const QString& what)
{
    throw EReportError(QStringLiteral("报表模板格式错误: %1").arg(what));
}

QString Utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// A missing attribute gives the fallback unless it is required. A present one must parse, after
// trimming, to a finite number from 0 to 100000: "12.5 " gives 12.5, while "-1", "abc" and an
// empty value all throw.
double NumberAttr(const pugi::xml_node& node, const char* name, double fallback, bool required = false)
{
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        if (required)
            Malformed(QStringLiteral("<%1> 缺少属性 %2").arg(Utf8(node.name()), Utf8(name)));
        return fallback;
    }
    bool ok = false;
    const double v = Utf8(a.value()).trimmed().toDouble(&ok);
    // "nan" converts and slips past both bounds.
    if (!ok || !std::isfinite(v) || v < 0 || v > 100000)
        Malformed(QStringLiteral("<%1> 的属性 %2 不是有效数值: \"%3\"").arg(Utf8(node.name()), Utf8(name), Utf8(a.value())));
    return v;
}

// Missing attributes read as an empty string and give false; any value other than 1/true/yes
// (case-insensitive), such as "on", is silently false.
bool FlagAttr(const pugi::xml_node& node, const char* name)
{
    const QString v = Utf8(node.attribute(name).value()).trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("yes");
}

// "all" gives frAll; otherwise each letter adds one edge, so "lb" gives frLeft|frBottom, "" gives
// frNone, a repeated letter changes nothing, and any other character throws.
int ParseFrame(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("all"))
        return frAll;
    int frame = frNone;
    for (const QChar c : t) {
        switch (c.unicode()) {
        case 'l': frame |= frLeft; break;
        case 't': frame |= frTop; break;
        case 'r': frame |= frRight; break;
        case 'b': frame |= frBottom; break;
        default: Malformed(QStringLiteral("边框 \"%1\" 无效").arg(text));
        }
    }
    return frame;
}

// Inverse of ParseFrame: frAll is tested first so a full frame is written as "all", and other
// frames are written in l, t, r, b order.
QString FrameText(int frame)
{
    if (frame == frAll)
        return QStringLiteral("all");
    QString t;
    if (frame & frLeft) t += QLatin1Char('l');
    if (frame & frTop) t += QLatin1Char('t');
    if (frame & frRight) t += QLatin1Char('r');
    if (frame & frBottom) t += QLatin1Char('b');
    return t;
}

// An empty or missing align means left and an empty valign means middle; values are lower-cased,
// and any unknown word throws.
int ParseAlignment(const pugi::xml_node& node)
{
    const QString h = Utf8(node.attribute("align").value()).trimmed().toLower();
    const QString v = Utf8(node.attribute("valign").value()).trimmed().toLower();
    int a = 0;
    if (h.isEmpty() || h == QLatin1String("left")) a |= Qt::AlignLeft;
    else if (h == QLatin1String("center")) a |= Qt::AlignHCenter;
    else if (h == QLatin1String("right")) a |= Qt::AlignRight;
    else Malformed(QStringLiteral("对齐方式 \"%1\" 无效").arg(h));
    if (v.isEmpty() || v == QLatin1String("middle")) a |= Qt::AlignVCenter;
    else if (v == QLatin1String("top")) a |= Qt::AlignTop;
    else if (v == QLatin1String("bottom")) a |= Qt::AlignBottom;
    else Malformed(QStringLiteral("垂直对齐方式 \"%1\" 无效").arg(v));
    return a;
}

std::string Str(const QString& s)
{
    return s.toStdString();
}

std::string Num(double v)
{
    return QString::number(v, 'g', 10).toStdString();
}

// ---- expressions in a text object ----

struct TSegment {
    enum TKind { Literal, Variable, Field, Page, TotalPages, Line, Sum } Kind = Literal;
    QString Text; // literal text or variable name (lower case)
    // Used by Field and Sum only; FieldNo stays -1 when the source name was not registered or the
    // field was not found, and such a segment evaluates to empty text.
    const TReportDataSource* Source = nullptr;
    int FieldNo = -1;
};

// One memo's text split into segments once per layout run, with its font's index into the prepared
// report's font list.
struct TCompiledMemo {
    const TReportMemo* Memo = nullptr;
    std::vector<TSegment> Segments;
    int Font = 0;
};

// Splits `Cdsprint."f_spbm"` into its two names; false when the text is not of that form.
bool SplitFieldRef(const QString& expr, QString& source, QString& field)
{
    // The dot must not be first, so the source name is never empty. For `Cdsprint."f_spbm"` (17
    // chars) dot is 8, the source is "Cdsprint" and the field is mid(10, 6), "f_spbm". The size
    // check rejects `a."`, where the closing quote is the opening one.
    const int dot = int(expr.indexOf(QLatin1String(".\"")));
    if (dot <= 0 || !expr.endsWith(QLatin1Char('"')) || expr.size() < dot + 3)
        return false;
    source = expr.left(dot).trimmed();
    field = expr.mid(dot + 2, expr.size() - dot - 3);
    return !source.isEmpty() && !field.isEmpty();
}

} // namespace

// ---- the band and the report model ----

TReportMemo& TReportBand::AddMemo(const QString& name, const QRectF& rect, const QString& text)
{
    // The band owns its memos through unique_ptr, so the returned reference stays valid when later
    // memos are added.
    auto memo = std::make_unique<TReportMemo>(name);
    memo->Rect = rect;
    memo->Text = text;
    Memos.push_back(std::move(memo));
    return *Memos.back();
}

TReport::TReport()
    : PdfFolder(DefaultReportPdfFolder())
{
}

TReport::~TReport() = default;

// Resets bands and page setup to 210 x 297 portrait with 10 margins; variables, data sources and
// PdfFolder are left as they are.
void TReport::Clear()
{
    FBands.clear();
    PageWidth = 210;
    PageHeight = 297;
    Landscape = false;
    PagesAcross = 1;
    Margins = QMarginsF(10, 10, 10, 10);
    Title.clear();
}

void TReport::LoadFromHex(const QString& stored)
{
    QByteArray xml;
    try {
        // A decoding failure also clears the report, matching the state after a failed
        // LoadFromXml.
        xml = ReportHexToText(stored);
    } catch (...) {
        Clear();
        throw;
    }
    LoadFromXml(xml);
}

void TReport::LoadFromXml(const QByteArray& xml)
{
    // Clearing first means the bands of an earlier load do not remain, and the single-master check
    // below sees only this document's bands.
    Clear();
    try {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!parsed)
            Malformed(QStringLiteral("%1 (位置 %2)").arg(Utf8(parsed.description())).arg(parsed.offset));
        const pugi::xml_node root = doc.child("Report");
        if (!root)
            Malformed(QStringLiteral("缺少根元素 <Report>"));
        Title = Utf8(root.attribute("title").value());
        // The Page element is optional; without it the cleared defaults stand.
        if (const pugi::xml_node page = root.child("Page")) {
            PageWidth = NumberAttr(page, "width", 210);
            PageHeight = NumberAttr(page, "height", 297);
            if (PageWidth < 10 || PageHeight < 10)
                Malformed(QStringLiteral("纸张尺寸过小"));
            const QString orientation = Utf8(page.attribute("orientation").value()).trimmed().toLower();
            if (!orientation.isEmpty() && orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
                Malformed(QStringLiteral("纸张方向 \"%1\" 无效").arg(orientation));
            // Width and height are kept as written; the builder swaps them for landscape.
            Landscape = orientation == QLatin1String("landscape");
            // Truncated to an int and never below 1: "2.7" gives 2 and "0" gives 1.
            PagesAcross = std::max(1, int(NumberAttr(page, "across", 1)));
            Margins = QMarginsF(NumberAttr(page, "left", 10), NumberAttr(page, "top", 10),
                                NumberAttr(page, "right", 10), NumberAttr(page, "bottom", 10));
        }
        for (const pugi::xml_node b : root.children("Band")) {
            const QString type = Utf8(b.attribute("type").value());
            const TBandKindName* kind = nullptr;
            for (const auto& k : BandKindNames)
                if (type.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0)
                    kind = &k;
            if (!kind)
                Malformed(QStringLiteral("未知的报表带类型 \"%1\"").arg(type));
            // The builder takes the first master band FindBand returns, so a second one is refused
            // here rather than silently ignored.
            if (kind->Kind == TReportBandKind::MasterData && FindBand(TReportBandKind::MasterData))
                Malformed(QStringLiteral("只能有一个主数据带"));
            QString name = Utf8(b.attribute("name").value());
            // Without a name the band is named after its type, so FindObject finds it as, for
            // example, "PageHeader".
            if (name.isEmpty())
                name = QLatin1String(kind->Name);
            TReportBand& band = AddBand(kind->Kind, name, NumberAttr(b, "height", 0, true));
            band.DataSet = Utf8(b.attribute("dataset").value()).trimmed();
            // Zero, the default, means no line cap; pages then break on height alone.
            band.LinesPerPage = int(NumberAttr(b, "linesPerPage", 0));
            band.Stretch = FlagAttr(b, "stretch");
            for (const pugi::xml_node m : b.children("Memo")) {
                const QRectF rect(NumberAttr(m, "left", 0), NumberAttr(m, "top", 0),
                                  NumberAttr(m, "width", 0, true), NumberAttr(m, "height", 0, true));
                TReportMemo& memo = band.AddMemo(Utf8(m.attribute("name").value()), rect, Utf8(m.text().get()));
                memo.Alignment = ParseAlignment(m);
                // The family changes only when the attribute is present; SaveToXml always writes
                // it, so a saved empty family loads back as empty.
                if (const pugi::xml_attribute f = m.attribute("font"))
                    memo.Font.Family = Utf8(f.value());
                memo.Font.Size = NumberAttr(m, "size", 9);
                // NumberAttr already refuses negative sizes; this refuses zero as well.
                if (memo.Font.Size <= 0)
                    Malformed(QStringLiteral("字号必须大于0"));
                memo.Font.Bold = FlagAttr(m, "bold");
                memo.Font.Italic = FlagAttr(m, "italic");
                memo.Font.Underline = FlagAttr(m, "underline");
                memo.Frame = ParseFrame(Utf8(m.attribute("frame").value()));
                memo.FrameWidth = NumberAttr(m, "frameWidth", 0.2);
                memo.WordWrap = FlagAttr(m, "wrap");
                memo.DisplayFormat = Utf8(m.attribute("format").value());
                // Without the attribute the memo keeps its default; the builder places a memo on
                // every page across when AcrossPage is negative.
                if (m.attribute("acrossPage"))
                    memo.AcrossPage = int(NumberAttr(m, "acrossPage", 0));
            }
        }
    } catch (...) {
        Clear();
        throw;
    }
}

// Writes the attributes LoadFromXml reads, leaving out those whose load default would give the
// same value (across 1, no line cap, flags off, no frame).
QByteArray TReport::SaveToXml() const
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("Report");
    root.append_attribute("title") = Str(Title).c_str();
    pugi::xml_node page = root.append_child("Page");
    page.append_attribute("width") = Num(PageWidth).c_str();
    page.append_attribute("height") = Num(PageHeight).c_str();
    page.append_attribute("orientation") = Landscape ? "landscape" : "portrait";
    // Written only above 1, which matches the load default of 1.
    if (PagesAcross > 1)
        page.append_attribute("across") = PagesAcross;
    page.append_attribute("left") = Num(Margins.left()).c_str();
    page.append_attribute("top") = Num(Margins.top()).c_str();
    page.append_attribute("right") = Num(Margins.right()).c_str();
    page.append_attribute("bottom") = Num(Margins.bottom()).c_str();
    for (const auto& band : FBands) {
        pugi::xml_node b = root.append_child("Band");
        b.append_attribute("name") = Str(band->Name()).c_str();
        for (const auto& k : BandKindNames)
            if (k.Kind == band->Kind)
                b.append_attribute("type") = k.Name;
        b.append_attribute("height") = Num(band->Height).c_str();
        if (!band->DataSet.isEmpty())
            b.append_attribute("dataset") = Str(band->DataSet).c_str();
        if (band->LinesPerPage > 0)
            b.append_attribute("linesPerPage") = band->LinesPerPage;
        if (band->Stretch)
            b.append_attribute("stretch") = 1;
        for (const auto& memo : band->Memos) {
            pugi::xml_node m = b.append_child("Memo");
            if (!memo->Name().isEmpty())
                m.append_attribute("name") = Str(memo->Name()).c_str();
            m.append_attribute("left") = Num(memo->Rect.left()).c_str();
            m.append_attribute("top") = Num(memo->Rect.top()).c_str();
            m.append_attribute("width") = Num(memo->Rect.width()).c_str();
            m.append_attribute("height") = Num(memo->Rect.height()).c_str();
            const int a = memo->Alignment;
            // AlignHCenter is tested before AlignRight, so a value holding both is written as
            // center.
            m.append_attribute("align") = (a & Qt::AlignHCenter) ? "center" : (a & Qt::AlignRight) ? "right" : "left";
            m.append_attribute("valign") = (a & Qt::AlignTop) ? "top" : (a & Qt::AlignBottom) ? "bottom" : "middle";
            m.append_attribute("font") = Str(memo->Font.Family).c_str();
            m.append_attribute("size") = Num(memo->Font.Size).c_str();
            if (memo->Font.Bold) m.append_attribute("bold") = 1;
            if (memo->Font.Italic) m.append_attribute("italic") = 1;
            if (memo->Font.Underline) m.append_attribute("underline") = 1;
            // frameWidth is written only with a frame; a frame loaded without it gets 0.2.
            if (memo->Frame != frNone) {
                m.append_attribute("frame") = Str(FrameText(memo->Frame)).c_str();
                m.append_attribute("frameWidth") = Num(memo->FrameWidth).c_str();
            }
            if (memo->WordWrap) m.append_attribute("wrap") = 1;
            if (!memo->DisplayFormat.isEmpty())
                m.append_attribute("format") = Str(memo->DisplayFormat).c_str();
            if (memo->AcrossPage >= 0)
                m.append_attribute("acrossPage") = memo->AcrossPage;
            m.text() = Str(memo->Text).c_str();
        }
    }
    std::ostringstream out;
    // Two-space indent in UTF-8, the encoding the declaration names.
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string s = out.str();
    return QByteArray(s.data(), qsizetype(s.size()));
}

// ReportTextToHex is the counterpart of the ReportHexToText call in LoadFromHex, so the saved text
// loads back.
QString TReport::SaveToHex() const
{
    return ReportTextToHex(SaveToXml());
}

void TReport::SetVariable(const QString& name, const QVariant& value)
{
    // Names are trimmed and lower-cased on set and get, so "Title" and " title" are one variable;
    // compiled expressions look up lower-cased names too.
    FVariables.insert(name.trimmed().toLower(), value);
}

QVariant TReport::Variable(const QString& name) const
{
    return FVariables.value(name.trimmed().toLower());
}

void TReport::ClearVariables()
{
    FVariables.clear();
}

void TReport::SetDataSet(const QString& name, const TReportDataSource* source)
{
    // A null source removes the name's registration.
    if (source)
        FDataSets.insert(name.trimmed().toLower(), source);
    else
        FDataSets.remove(name.trimmed().toLower());
}

void TReport::SetDataSet(const QString& name, const TDataSet* dataSet)
{
    if (!dataSet) {
        SetDataSet(name, static_cast<const TReportDataSource*>(nullptr));
        return;
    }
    // Each call adds a new wrapper to FOwnedSources, where it lives as long as the report, so
    // pointers handed out by earlier calls stay valid.
    FOwnedSources.push_back(std::make_unique<TReportDataSetSource>(*dataSet));
    SetDataSet(name, FOwnedSources.back().get());
}

TReportComponent* TReport::FindObject(const QString& name) const
{
    // Bands are searched in order, each before its own memos, case-insensitively; the first match
    // wins and null means none.
    for (const auto& band : FBands) {
        if (band->Name().compare(name, Qt::CaseInsensitive) == 0)
            return band.get();
        for (const auto& memo : band->Memos)
            if (memo->Name().compare(name, Qt::CaseInsensitive) == 0)
                return memo.get();
    }
    return nullptr;
}

TReportBand* TReport::FindBand(TReportBandKind kind) const
{
    for (const auto& band : FBands)
        if (band->Kind == kind)
            return band.get();
    return nullptr;
}

// No duplicate check here; only LoadFromXml refuses a second master band.
TReportBand& TReport::AddBand(TReportBandKind kind, const QString& name, double height)
{
    FBands.push_back(std::make_unique<TReportBand>(name, kind, height));
    return *FBands.back();
}

QString DefaultReportPdfFolder()
{
    // Without an application object the ini file is looked for in the current directory instead of
    // the application's.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const TIniFile ini(QDir(dir).filePath(QuarnIniName));
    const QString folder = ini.ReadString(QStringLiteral("Report"), QStringLiteral("PdfFolder"), QString()).trimmed();
    if (!folder.isEmpty())
        return folder;
    // With no PdfFolder in the ini file, falls back to a Prints folder under Documents, or under
    // the home folder when there is no Documents location.
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return QDir(docs).filePath(QStringLiteral("Prints"));
}

// ---- layout ----

class TReportBuilder {
public:
    // One layout run: it reads the report's bands, data sources and variables, and Run moves its
    // result out, so each builder serves one Prepare.
    explicit TReportBuilder(const TReport& report) : R(report) {}

    TPreparedReport Run()
    {
        Out.Title = R.Title;
        Out.Landscape = R.Landscape;
        // Landscape swaps the sizes, so a 210 x 297 page lays out 297 wide and 210 high.
        Out.PageWidth = R.Landscape ? R.PageHeight : R.PageWidth;
        Out.PageHeight = R.Landscape ? R.PageWidth : R.PageHeight;
        // Each logical page becomes Across printed pages side by side; NewPage adds that many at
        // once.
        Across = std::max(1, R.PagesAcross);
        for (const auto& band : R.FBands)
            Compile(*band);

        const TReportBand* master = R.FindBand(TReportBandKind::MasterData);
        const TReportBand* footer = R.FindBand(TReportBandKind::PageFooter);
        const TReportBand* summary = R.FindBand(TReportBandKind::ReportSummary);
        // Without a master band, or with its dataset not registered, there are no rows, and the
        // output is one page holding title, headers, summary and footer.
        Master = master ? SourceOf(master->DataSet) : nullptr;
        const int rows = Master ? Master->RecordCount() : 0;
        // Rows must end above the page footer, e.g. 297 - 10 margin - 15 footer height gives 272.
        BottomLimit = Out.PageHeight - R.Margins.bottom() - (footer ? footer->Height : 0);

        NewPage();
        for (int row = 0; row < rows; ++row) {
            const bool pageFull = master->LinesPerPage > 0 && LinesOnPage >= master->LinesPerPage;
            // The LinesOnPage > 0 test places a row taller than the page on an empty page instead
            // of breaking forever; the 1e-6 tolerance keeps an exact fit from breaking.
            if (pageFull || (LinesOnPage > 0 && Y + RowHeight(*master, row) > BottomLimit + 1e-6)) {
                EndPage();
                NewPage();
            }
            CurrentRow = row;
            if (LinesOnPage == 0)
                PageFirstRow = row;
            PlaceBand(*master);
            ++LinesOnPage;
            ++RowsPlaced;
        }
        if (summary) {
            // The summary moves on only if the page already holds rows or is not the first, so an
            // empty first page is never left behind.
            if (Y + BandHeight(*summary) > BottomLimit + 1e-6 && (LinesOnPage > 0 || PageNo > 1)) {
                EndPage();
                NewPage();
            }
            PlaceBand(*summary);
        }
        EndPage();

        // Counts printed pages, across ones included: three rows of pages at two across give 6.
        const QString total = QString::number(Out.PageCount());
        for (const auto& [page, item] : NeedTotal)
            Out.Pages[page].Items[item].Text.replace(TotalPagesMark, total);
        return std::move(Out);
    }

private:
    const TReport& R;
    TPreparedReport Out;
    std::map<const TReportMemo*, TCompiledMemo> Compiled;
    // Whole-source sums are cached per source and field; page-footer sums over the master rows
    // change per page and are not cached.
    std::map<std::pair<const TReportDataSource*, int>, std::optional<double>> TotalSums;
    // Pairs of page index and item index whose text holds TotalPagesMark.
    std::vector<std::pair<int, int>> NeedTotal;
    const TReportDataSource* Master = nullptr;
    double Y = 0;
    double BottomLimit = 0;
    int PageNo = 0; // a row of pages across
    int Across = 1;
    int PrintedPageNo = 0; // the page being filled, counted across then down
    int LinesOnPage = 0;
    int RowsPlaced = 0;
    int CurrentRow = 0;
    int PageFirstRow = 0;
    // Set only while EndPage places the footer; it switches SumOf to the current page's rows.
    bool InPageFooter = false;

    const TReportDataSource* SourceOf(const QString& name) const
    {
        return R.FDataSets.value(name.trimmed().toLower(), nullptr);
    }

    // "Page [Page#] of [TotalPages]" becomes Literal "Page ", Page, Literal " of ", TotalPages; an
    // unmatched '[' leaves the rest of the text literal, and "[a[b]" gives the expression "a[b".
    void Compile(const TReportBand& band)
    {
        for (const auto& m : band.Memos) {
            TCompiledMemo c;
            c.Memo = m.get();
            // Registers the font with the output, so item.Font indexes Out.Fonts.
            c.Font = Out.FontIndex(m->Font);
            const QString& t = m->Text;
            qsizetype pos = 0;
            QString literal;
            while (pos < t.size()) {
                const qsizetype open = t.indexOf(QLatin1Char('['), pos);
                const qsizetype close = open < 0 ? -1 : t.indexOf(QLatin1Char(']'), open + 1);
                if (open < 0 || close < 0) {
                    literal += t.mid(pos);
                    break;
                }
                literal += t.mid(pos, open - pos);
                if (!literal.isEmpty()) {
                    c.Segments.push_back({TSegment::Literal, literal, nullptr, -1});
                    literal.clear();
                }
                c.Segments.push_back(CompileExpression(t.mid(open + 1, close - open - 1).trimmed()));
                pos = close + 1;
            }
            if (!literal.isEmpty())
                c.Segments.push_back({TSegment::Literal, literal, nullptr, -1});
            Compiled.emplace(m.get(), std::move(c));
        }
    }

    // Keywords match case-insensitively. Source names resolve here, so data sets must be
    // registered before Prepare. Anything that is neither keyword nor field reference is a
    // variable, and an unset variable shows as empty text.
    TSegment CompileExpression(const QString& expr)
    {
        const QString lower = expr.toLower();
        if (lower == QLatin1String("page#"))
            return {TSegment::Page, {}, nullptr, -1};
        if (lower == QLatin1String("totalpages") || lower == QLatin1String("totalpages#"))
            return {TSegment::TotalPages, {}, nullptr, -1};
        if (lower == QLatin1String("line#"))
            return {TSegment::Line, {}, nullptr, -1};
        QString source, field;
        if (lower.startsWith(QLatin1String("sum(")) && lower.endsWith(QLatin1Char(')'))
            && SplitFieldRef(expr.mid(4, expr.size() - 5).trimmed(), source, field)) {
            const TReportDataSource* s = SourceOf(source);
            return {TSegment::Sum, {}, s, s ? s->FieldIndex(field) : -1};
        }
        if (SplitFieldRef(expr, source, field)) {
            const TReportDataSource* s = SourceOf(source);
            return {TSegment::Field, {}, s, s ? s->FieldIndex(field) : -1};
        }
        return {TSegment::Variable, lower, nullptr, -1};
    }

    // The sum of a field over the page's rows (in a page footer) or all rows; none when there
    // were rows and every value was blank, so that a column left blank has a blank total too.
    std::optional<double> SumOf(const TReportDataSource* s, int field)
    {
        double sum = 0;
        bool rows = false, values = false;
        // No rows gives 0; rows whose values are all blank give none; values blank, 3, blank give
        // 3.
        const auto add = [&](int r) {
            rows = true;
            if (const std::optional<double> v = s->Number(r, field)) {
                values = true;
                sum += *v;
            }
        };
        const auto result = [&]() -> std::optional<double> {
            if (rows && !values)
                return std::nullopt;
            return sum;
        };
        if (InPageFooter && s == Master) {
            // EndPage sets InPageFooter before NewPage resets LinesOnPage, so these are the rows
            // just placed; on a page with no rows the loop is empty and the sum is 0.
            for (int r = PageFirstRow; r < PageFirstRow + LinesOnPage; ++r)
                add(r);
            return result();
        }
        const auto key = std::make_pair(s, field);
        const auto it = TotalSums.find(key);
        if (it != TotalSums.end())
            return it->second;
        for (int r = 0, n = s->RecordCount(); r < n; ++r)
            add(r);
        TotalSums.emplace(key, result());
        return result();
    }

    // The text of one segment; `number` receives the value when it is numeric.
    QString Evaluate(const TSegment& seg, std::optional<double>& number, bool& needTotal)
    {
        switch (seg.Kind) {
        case TSegment::Literal:
            return seg.Text;
        case TSegment::Page:
            // PlaceBand sets PrintedPageNo for each page across, so each side page shows its own
            // number.
            number = PrintedPageNo;
            return QString::number(PrintedPageNo);
        case TSegment::TotalPages:
            needTotal = true;
            return QString(TotalPagesMark);
        case TSegment::Line:
            // One-based. Outside the master band it shows whichever row was current last: a header
            // on a new page still sees the previous page's last row.
            number = CurrentRow + 1;
            return QString::number(CurrentRow + 1);
        case TSegment::Variable: {
            const QVariant v = R.FVariables.value(seg.Text);
            // Only Double, Int and LongLong values count as numbers; a numeric string stays text
            // and is not formatted.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                number = v.toDouble();
            return v.toString();
        }
        case TSegment::Field: {
            if (!seg.Source || seg.FieldNo < 0)
                return {};
            const int n = seg.Source->RecordCount();
            // Master fields follow the current row, clamped to the last one; other sources always
            // show their first row, and an empty source gives the -1 row, which shows as empty.
            const int row = seg.Source == Master ? qMin(CurrentRow, n - 1) : 0;
            if (row < 0 || row >= n)
                return {};
            number = seg.Source->Number(row, seg.FieldNo);
            return seg.Source->DisplayText(row, seg.FieldNo);
        }
        case TSegment::Sum: {
            if (!seg.Source || seg.FieldNo < 0)
                return {};
            const std::optional<double> total = SumOf(seg.Source, seg.FieldNo);
            if (!total)
                return {};
            const double sum = *total;
            number = sum;
            const QString format = seg.Source->DisplayFormat(seg.FieldNo);
            // Uses the field's display format, else up to 15 significant digits.
            return format.isEmpty() ? QString::number(sum, 'g', 15) : ReportFormatFloat(sum, format);
        }
        }
        return {};
    }

    // A format written as "[name]" is the format the variable of that name holds (the order
    // screens hand the quantity mask over as "numformat").
    QString FormatOf(const TReportMemo& memo) const
    {
        const QString& f = memo.DisplayFormat;
        // Size above 2 keeps "[]" literal; "[numformat]" reads the numformat variable, and an
        // unset one gives an empty format, so the number is left unformatted.
        if (f.size() > 2 && f.startsWith(QLatin1Char('[')) && f.endsWith(QLatin1Char(']')))
            return R.FVariables.value(f.mid(1, f.size() - 2).trimmed().toLower()).toString();
        return f;
    }

    // The text a memo shows now; Number receives its value when it shows one number.
    QString MemoText(const TReportMemo& m, std::optional<double>& number, bool& needTotal)
    {
        const TCompiledMemo& c = Compiled.at(&m);
        // Memos of several segments are concatenated without numbers or formats; only a lone
        // non-literal segment is formatted, so "[Cds."qty"]" with format "#0.00" is formatted
        // while "Qty: [Cds."qty"]" shows the raw display text.
        if (c.Segments.size() != 1) {
            QString text;
            for (const TSegment& seg : c.Segments) {
                std::optional<double> ignored;
                text += Evaluate(seg, ignored, needTotal);
            }
            return text;
        }
        QString text = Evaluate(c.Segments.front(), number, needTotal);
        const QString format = FormatOf(m);
        if (number && !format.isEmpty() && c.Segments.front().Kind != TSegment::Literal)
            text = ReportFormatFloat(*number, format);
        return text;
    }

    // The height a band takes now: a stretching band grows as far as its wrapped texts need.
    double BandHeight(const TReportBand& band)
    {
        if (!band.Stretch)
            return band.Height;
        // A stretching band is never shorter than its design height; it grows to the lowest
        // wrapped memo's top plus the height that memo's text needs.
        double height = band.Height;
        for (const auto& m : band.Memos) {
            if (!m->WordWrap)
                continue;
            std::optional<double> number;
            bool needTotal = false;
            const QString text = MemoText(*m, number, needTotal);
            const double need = WrappedTextHeight(text, Out.Fonts.at(size_t(Compiled.at(m.get()).Font)), m->Rect.width());
            height = std::max(height, m->Rect.top() + need);
        }
        return height;
    }

    double RowHeight(const TReportBand& band, int row)
    {
        // Measures a row before it becomes current, then restores CurrentRow so the texts of bands
        // placed before the break see the state unchanged.
        const int shown = CurrentRow;
        CurrentRow = row;
        const double height = BandHeight(band);
        CurrentRow = shown;
        return height;
    }

    void PlaceBand(const TReportBand& band)
    {
        // Measured once and used for every page across, so side-by-side pages stay level; the
        // growth is passed on as extra.
        const double height = BandHeight(band);
        for (int across = 0; across < Across; ++across)
            PlaceBand(band, across, height - band.Height);
        Y += height;
    }

    // Extra: how far the band stretches; the memos that reach its bottom grow with it.
    void PlaceBand(const TReportBand& band, int across, double extra)
    {
        // The last Across pages are the current row of pages: with Across 2 and 6 pages, across 0
        // fills index 4 and across 1 fills index 5.
        const int pageIndex = Out.PageCount() - Across + across;
        PrintedPageNo = pageIndex + 1;
        auto& items = Out.Pages[size_t(pageIndex)].Items;
        for (const auto& m : band.Memos) {
            if (m->AcrossPage >= 0 && m->AcrossPage != across)
                continue;
            TPreparedItem item;
            item.Rect = m->Rect.translated(R.Margins.left(), Y);
            // Only memos whose bottom lies on the band's bottom (within 0.01) grow, so frames meet
            // the next band.
            if (extra > 0 && std::fabs(m->Rect.bottom() - band.Height) < 0.01)
                item.Rect.setHeight(item.Rect.height() + extra);
            item.Font = Compiled.at(m.get()).Font;
            item.Alignment = m->Alignment;
            item.Frame = m->Frame;
            item.FrameWidth = float(m->FrameWidth);
            item.WordWrap = m->WordWrap;
            bool needTotal = false;
            std::optional<double> number;
            item.Text = MemoText(*m, number, needTotal);
            item.Number = number.has_value();
            if (needTotal)
                NeedTotal.emplace_back(pageIndex, int(items.size()));
            items.push_back(std::move(item));
        }
    }

    void NewPage()
    {
        Out.Pages.resize(Out.Pages.size() + size_t(Across));
        ++PageNo;
        LinesOnPage = 0;
        Y = R.Margins.top();
        // The report title goes on the first row of pages only; page and column headers go on
        // every row of pages.
        if (PageNo == 1)
            if (const TReportBand* b = R.FindBand(TReportBandKind::ReportTitle))
                PlaceBand(*b);
        if (const TReportBand* b = R.FindBand(TReportBandKind::PageHeader))
            PlaceBand(*b);
        if (const TReportBand* b = R.FindBand(TReportBandKind::ColumnHeader))
            PlaceBand(*b);
    }

    void EndPage()
    {
        for (int i = Out.PageCount() - Across; i < Out.PageCount(); ++i) {
            // E.g. with 50 rows placed and 20 on this page, FirstRow is 30.
            Out.Pages[size_t(i)].FirstRow = RowsPlaced - LinesOnPage;
            Out.Pages[size_t(i)].RowCount = LinesOnPage;
        }
        if (const TReportBand* b = R.FindBand(TReportBandKind::PageFooter)) {
            InPageFooter = true;
            // The footer sits at BottomLimit however far the rows reached.
            Y = BottomLimit;
            PlaceBand(*b);
            InPageFooter = false;
        }
    }
};

TPreparedReport TReport::Prepare() const
{
    // A fresh builder each call, so variables and data are read as they are at call time.
    return TReportBuilder(*this).Run();
}

void TReport::ShowPreview(QWidget* parent)
{
    TReportPreview preview(*this, parent);
    preview.exec();
}

QString TReport::PrintDirect(QWidget* parent)
{
    // Lays the report out again and hands the pages, PdfFolder and PdfName to PrintPreparedDirect,
    // whose answer is returned unchanged.
    return PrintPreparedDirect(Prepare(), PdfFolder, parent, PdfName);
}

void TReport::ExportPdf(const QString& fileName) const
{
    Prepare().ExportPdf(fileName);
}
