/*
 * Exercises the data-access layer from end to end. Packets are built with EncodeDataPacket and
 * then read back either directly with DecodeDataPacket or by loading them into a TClientDataSet.
 * TADODataSet is driven over TMemoryRecordset objects, which can be carried through a QVariant.
 * Most tests build their data from GoodsFields and SampleRows through Goods, and read results by
 * walking the cursor from First to Eof, which leaves it at the end. Failures are checked as
 * EDatabaseError with their message text, and the rows, filter or sort that were in place before a
 * failure are checked to survive it. The last test scripts TScriptedHost answers and inspects the
 * calls it records.
 */
#include "platform/data/ADODataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"
#include "platform/data/FilterExpr.h"
#include "support/ScriptedHost.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Six columns, one of each field type the packet round trip covers; only the string columns carry
// a width, and the numeric, boolean and date columns use size 0.
QList<TFieldDef> GoodsFields()
{
    return {{"f_spbm", ftString, 6}, {"f_spmc", ftString, 20}, {"f_dhsl", ftFloat, 0},
            {"f_dnxh", ftInteger, 0}, {"f_zp", ftBoolean, 0}, {"f_rq", ftDateTime, 0}};
}

// A client dataset over a few goods lines.
struct Goods {
    // Holds the rows decoded from the packet built in the constructor, so every Goods starts
    // active and positioned on its first row.
    TClientDataSet cds;
    explicit Goods(const QList<QVariantList>& rows)
    {
        cds.SetData(EncodeDataPacket(GoodsFields(), rows));
    }
    // Walks the whole dataset from First, so it leaves the cursor at Eof; tests that look at the
    // current row afterwards must position it again.
    QStringList Column(const QString& field)
    {
        QStringList out;
        for (cds.First(); !cds.Eof(); cds.Next())
            out << cds.FieldByName(field)->AsString();
        return out;
    }
};

// The nulls are spread out so that each column has at least one: 002 has no date, 003 has no flag
// and 005 has no quantity. The names mix Chinese, lower and upper case and an embedded quote,
// which the filter, Locate and LIKE tests rely on.
QList<QVariantList> SampleRows()
{
    return {{"001", "纯牛奶", 10.0, 1, true, QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))},
            {"002", "apple", 2.5, 2, false, {}},
            {"003", "Banana", 6.0, 3, {}, QDateTime(QDate(2024, 1, 31), QTime(0, 0))},
            {"004", "酸奶饮品", 3.0, 4, false, {}},
            {"005", "O'Brien", {}, 5, true, {}}};
}

// One field of every record, in the dataset's order, joined by commas.
QString FieldOrder(TDataSet& Data, const char* Field)
{
    // Same walk as Goods::Column but over any TDataSet, so it also serves TADODataSet, and it
    // returns one comma-joined string.
    QStringList out;
    for (Data.First(); !Data.Eof(); Data.Next())
        out << Data.FieldByName(Field)->AsString();
    return out.join(',');
}

}  // namespace

TEST(DataPacket, RoundTripsEveryTypeAndNull)
{
    // Row 0 carries XML-special characters and a millisecond time, row 1 an empty text next to a
    // null and the day-zero date 1899-12-30, row 2 is all null, and row 3 has 0.1 + 0.2 and the
    // largest 32-bit integer.
    const QList<QVariantList> rows = {
        {"中文", "a&<>\"'\t\r\n", 12.0, 7, true, QDateTime(QDate(2024, 3, 10), QTime(23, 59, 58, 7))},
        {"", {}, -0.125, -3, false, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {{}, {}, {}, {}, {}, {}},
        {"x", "y", 0.1 + 0.2, 2147483647, {}, {}}};
    // The encode and decode round trip must restore the metadata as well as the values, including
    // the string widths from GoodsFields.
    const TPacketData back = DecodeDataPacket(EncodeDataPacket(GoodsFields(), rows));
    ASSERT_EQ(back.Fields.size(), GoodsFields().size());
    for (int i = 0; i < back.Fields.size(); ++i) {
        EXPECT_EQ(back.Fields[i].Name, GoodsFields()[i].Name);
        EXPECT_EQ(back.Fields[i].DataType, GoodsFields()[i].DataType);
        EXPECT_EQ(back.Fields[i].Size, GoodsFields()[i].Size);
    }
    ASSERT_EQ(back.Rows.size(), rows.size());
    EXPECT_EQ(back.Rows[0][1].toString(), QString("a&<>\"'\t\r\n"));
    EXPECT_EQ(back.Rows[0][0].toString(), QString("中文"));
    EXPECT_EQ(back.Rows[0][2].toDouble(), 12.0);
    EXPECT_EQ(back.Rows[0][3].toLongLong(), 7);
    EXPECT_EQ(back.Rows[0][4].toBool(), true);
    EXPECT_EQ(back.Rows[0][5].toDateTime(), QDateTime(QDate(2024, 3, 10), QTime(23, 59, 58, 7)));
    // An empty string and a null must stay distinct after encoding, unlike a null read through a
    // TField, which shows as an empty value.
    EXPECT_TRUE(back.Rows[1][0].isValid()) << "an empty text is not null";
    EXPECT_FALSE(back.Rows[1][1].isValid());
    EXPECT_EQ(back.Rows[1][2].toDouble(), -0.125);
    EXPECT_EQ(back.Rows[1][5].toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    for (const QVariant& v : back.Rows[2])
        EXPECT_FALSE(v.isValid());
    // Exact equality means the encoded text keeps enough digits to restore the same double, not a
    // rounded 0.3.
    EXPECT_EQ(back.Rows[3][2].toDouble(), 0.1 + 0.2);
    EXPECT_EQ(back.Rows[3][3].toLongLong(), 2147483647);

    // Null fields have no attribute at all.
    const QByteArray p = EncodeDataPacket(GoodsFields(), {{{}, "x", {}, {}, {}, {}}});
    // The null first and third to sixth columns leave no attribute, so the row element carries
    // only f_spmc.
    EXPECT_TRUE(p.contains("<ROW f_spmc=\"x\"/>")) << p.constData();
    EXPECT_TRUE(p.contains("<FIELD attrname=\"f_spbm\" fieldtype=\"string\" WIDTH=\"6\"/>"));
}

TEST(DataPacket, MalformedPacketsRaiseClearly)
{
    // The cases range from text that is not XML, through a wrong root element, a missing or
    // unnamed field, an unknown field type and a non-numeric WIDTH, down to row values that do not
    // parse for their type and a stray element inside ROWDATA.
    const char* cases[] = {
        "",
        "not xml at all",
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>",
        "<OTHER/>",
        "<DATAPACKET Version=\"2.0\"/>",
        "<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"blob\"/></FIELDS></METADATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"string\" WIDTH=\"x\"/></FIELDS></METADATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW a=\"12x\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"r8\"/></FIELDS></METADATA><ROWDATA><ROW a=\"\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"dateTime\"/></FIELDS></METADATA><ROWDATA><ROW a=\"20241340\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"boolean\"/></FIELDS></METADATA><ROWDATA><ROW a=\"maybe\"/></ROWDATA></DATAPACKET>",
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"a\" fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><X/></ROWDATA></DATAPACKET>",
    };
    for (const char* c : cases) {
        TClientDataSet cds;
        // A one-row packet is loaded first, so that each failed SetData can be checked to leave
        // these rows open.
        cds.SetData(EncodeDataPacket({{"keep", ftString, 5}}, {{"old"}}));
        try {
            cds.SetData(QByteArray(c));
            ADD_FAILURE() << "no error for: " << c;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().startsWith("Invalid data packet")) << e.what();
            // The rows that were open stay open.
            EXPECT_EQ(cds.FieldByName("keep")->AsString(), "old") << c;
        }
    }
}

TEST(DataPacket, MessageLinesRaiseWithTheirText)
{
    TClientDataSet cds;
    try {
        // A string list is treated as message lines rather than as a packet, and they are joined
        // with CRLF into the error message.
        cds.SetData(QStringList{"单据不存在", "second line"});
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QString("单据不存在\r\nsecond line"));
    }
    // A variant that is neither a packet, a line list nor null is refused.
    EXPECT_THROW(cds.SetData(QVariant(42)), EDatabaseError);
    cds.SetData(QVariant());  // null: closed, no error
    EXPECT_FALSE(cds.Active());
}

TEST(DataPacket, DuplicateColumnsKeepTheirOrderAndTheFirstWins)
{
    // Two names that differ only in case still give two columns, in packet order.
    const QList<TFieldDef> f = {{"f_x", ftString, 5}, {"F_X", ftString, 5}, {"f_y", ftInteger, 0}};
    TClientDataSet cds;
    cds.SetData(EncodeDataPacket(f, {{"one", "two", 3}, {{}, "only", 4}}));
    EXPECT_EQ(cds.FieldCount(), 3);
    EXPECT_EQ(cds.FieldByName("f_x")->AsString(), "one");
    EXPECT_EQ(cds.Fields(1)->AsString(), "two");
    cds.Next();
    // FieldByName ignores case and returns the first match, which is f_x and is null on the second
    // row, while the second column holds "only".
    EXPECT_TRUE(cds.FieldByName("F_X")->IsNull()) << "the first of the two is the null one";
    EXPECT_EQ(cds.Fields(1)->AsString(), "only");
}

TEST(ClientDataSet, FieldNamesIgnoreCaseAndUnknownNamesRaise)
{
    Goods g(SampleRows());
    EXPECT_EQ(g.cds.FieldByName("F_SPMC")->AsString(), "纯牛奶");
    // FindField gives nullptr for an unknown name, while FieldByName raises with the name both in
    // Message and in what().
    EXPECT_EQ(g.cds.FindField("nope"), nullptr);
    try {
        g.cds.FieldByName("f_nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("f_nope"));
        EXPECT_NE(std::string(e.what()).find("f_nope"), std::string::npos);
    }
}

TEST(ClientDataSet, ConversionsAndTheirFailures)
{
    TClientDataSet cds;
    // Fields are defined by hand and CreateDataSet opens an empty dataset; Append then gives an
    // all-null row in edit mode.
    cds.FieldDefs().Add("s", ftString, 4);
    cds.FieldDefs().Add("i", ftInteger);
    cds.FieldDefs().Add("f", ftFloat);
    cds.FieldDefs().Add("b", ftBoolean);
    cds.CreateDataSet();
    cds.Append();
    // Null reads as empty values.
    EXPECT_EQ(cds.FieldByName("s")->AsString(), "");
    EXPECT_EQ(cds.FieldByName("i")->AsInteger(), 0);
    EXPECT_EQ(cds.FieldByName("f")->AsFloat(), 0.0);
    EXPECT_FALSE(cds.FieldByName("b")->AsBoolean());

    cds.FieldByName("s")->SetAsString("abcdef");
    // The string field is 4 wide, so "abcdef" is stored as "abcd".
    EXPECT_EQ(cds.FieldByName("s")->AsString(), "abcd") << "cut to the size";
    cds.FieldByName("f")->SetAsString("12");
    EXPECT_EQ(cds.FieldByName("f")->AsString(), "12");
    cds.FieldByName("f")->SetAsFloat(2.5);
    EXPECT_EQ(cds.FieldByName("f")->AsString(), "2.5");
    // Surrounding blanks are accepted for integers, and an empty text turns the field back to
    // null.
    cds.FieldByName("i")->SetAsString(" 42 ");
    EXPECT_EQ(cds.FieldByName("i")->AsInteger(), 42);
    cds.FieldByName("i")->SetAsString("");
    EXPECT_TRUE(cds.FieldByName("i")->IsNull());

    struct Bad { const char* field; const char* text; const char* message; };
    // Each failed assignment must raise with the exact text, the value quoted, and 1.5 is not
    // taken as an integer, nor is a comma taken as the decimal point.
    const Bad bad[] = {{"i", "abc", "'abc' is not a valid integer value"},
                       {"i", "1.5", "'1.5' is not a valid integer value"},
                       {"f", "1,2", "'1,2' is not a valid floating point value"},
                       {"b", "perhaps", "'perhaps' is not a valid boolean value"}};
    for (const Bad& b : bad) {
        try {
            cds.FieldByName(b.field)->SetAsString(b.text);
            ADD_FAILURE() << b.text;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString(b.message));
        }
    }
    // Reading a text field as a number.
    cds.FieldByName("s")->SetAsString("x1");
    EXPECT_THROW(cds.FieldByName("s")->AsFloat(), EDatabaseError);
    {
        // A parameter text beyond 32 bits is refused, not wrapped round.
        TClientDataSet p;
        // 2147483648 is one above the 32-bit maximum and must be refused, while -2147483648 is
        // exactly the minimum and must be read.
        p.SetData(EncodeDataPacket({{"f_csz", ftString, 20}}, {{"2147483648"}, {"-2147483648"}}));
        try {
            p.FieldByName("f_csz")->AsInteger();
            ADD_FAILURE();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString("'2147483648' is not a valid integer value"));
        }
        p.Next();
        // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int, so
        // -2147483648 would not have int type.
        EXPECT_EQ(p.FieldByName("f_csz")->AsInteger(), -2147483647 - 1);
    }
    // After the post the dataset leaves edit mode, so the assignment below has to raise.
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 1);
    // Assigning outside edit mode is refused.
    EXPECT_THROW(cds.FieldByName("s")->SetAsString("y"), EDatabaseError);
}

TEST(ClientDataSet, DisplayFormatsRoundHalfAwayFromZero)
{
    struct Case { const char* fmt; double v; const char* text; };
    // Every case sits on a half: 2.675 gives 2.68 and -2.675 gives -2.68, and 999.999 carries into
    // a new thousands group as 1,000.00; -0.001 rounds to zero and shows with no minus sign.
    const Case cases[] = {{"0.00", 2.675, "2.68"},      {"0.00", -2.675, "-2.68"},
                          {"0.00", 1.005, "1.01"},      {"#,##0.00", 1234567.891, "1,234,567.89"},
                          {"0.0000", 1.23455, "1.2346"}, {"0.00", 0, "0.00"},
                          {"#.##%", 12.5, "12.5%"},      {"0.", 3.5, "4"},
                          {"0.000", 0.0004, "0.000"},    {"0.00", -0.001, "0.00"},
                          {"#,##0.00", 999.999, "1,000.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloatDisplay(c.fmt, c.v), QString(c.text)) << c.fmt << " " << c.v;

    Goods g(SampleRows());
    g.cds.FieldByName("f_dhsl")->SetDisplayFormat("0.00");
    EXPECT_EQ(g.cds.FieldByName("f_dhsl")->DisplayText(), "10.00");
    // CellText takes a zero-based row and column: row 1 is 002 and column 2 is f_dhsl, so its 2.5
    // shows as 2.50 through the display format.
    EXPECT_EQ(g.cds.CellText(1, 2), "2.50");
    // AsString ignores the display format and gives the plain value.
    EXPECT_EQ(g.cds.FieldByName("f_dhsl")->AsString(), "10");
}

TEST(ClientDataSet, NavigationEditingAndSignals)
{
    Goods g(SampleRows());
    TClientDataSet& c = g.cds;
    // A freshly opened dataset is on row 1 with Bof set.
    EXPECT_TRUE(c.Bof());
    EXPECT_EQ(c.RecNo(), 1);
    // Last sets Eof while still on row 5, so Next stays on 5 and Prior moves to 004.
    c.Last();
    EXPECT_TRUE(c.Eof());
    EXPECT_EQ(c.RecNo(), 5);
    c.Next();
    EXPECT_EQ(c.RecNo(), 5);
    c.Prior();
    EXPECT_FALSE(c.Eof());
    EXPECT_EQ(c.FieldByName("f_spbm")->AsString(), "004");

    int inserted = 0, removed = 0, changed = 0;
    QObject::connect(&c, &TDataSet::RowInserted, [&](int) { ++inserted; });
    QObject::connect(&c, &TDataSet::RowRemoved, [&](int) { ++removed; });
    QObject::connect(&c, &TDataSet::DataChanged, [&](int) { ++changed; });
    // Insert puts the new row at the current position 4, so the old 004 moves down to 5 and the
    // new row 0035 keeps RecNo 4.
    c.Insert();  // before 004
    c.FieldByName("f_spbm")->SetAsString("0035");
    c.Post();
    EXPECT_EQ(c.RecNo(), 4);
    EXPECT_EQ(inserted, 1);
    c.Edit();
    c.FieldByName("f_spmc")->SetAsString("changed");
    c.Cancel();
    // The current row is still the inserted 0035, whose name was never set, so after Cancel it
    // reads as empty again.
    EXPECT_EQ(c.FieldByName("f_spmc")->AsString(), "");
    c.Edit();
    c.FieldByName("f_spmc")->SetAsString("changed");
    c.Next();  // posts
    EXPECT_EQ(changed, 2);  // the cancel repaint and the post
    c.Prior();
    EXPECT_EQ(c.FieldByName("f_spmc")->AsString(), "changed");
    // The deleted row is 0035; removing it leaves the original five codes in their order.
    c.Delete();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(c.FieldByName("f_spbm")->AsString(), "004") << "the next row becomes current";
    EXPECT_EQ(g.Column("f_spbm"), QStringList({"001", "002", "003", "004", "005"}));

    // Data holds the posted rows; EmptyDataSet keeps the fields.
    const QByteArray packet = c.Data().toByteArray();
    c.EmptyDataSet();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_TRUE(c.Eof() && c.Bof());
    EXPECT_EQ(c.FieldByName("f_spbm")->AsString(), "");
    c.SetData(packet);
    EXPECT_EQ(c.RecordCount(), 5);
    // The case-insensitive Locate finds "apple" on row 2; the search for 4 in f_dnxh then moves
    // the cursor to 004.
    EXPECT_TRUE(c.Locate("f_spmc", "APPLE", loCaseInsensitive));
    EXPECT_EQ(c.RecNo(), 2);
    EXPECT_TRUE(c.Locate("f_dnxh", 4));
    EXPECT_EQ(c.FieldByName("f_spbm")->AsString(), "004");
    EXPECT_FALSE(c.Locate("f_spmc", "APPLE"));
    EXPECT_EQ(c.RecNo(), 4) << "a failed locate does not move";
}

TEST(ClientDataSet, FilterGrammar)
{
    struct Case { const char* filter; const char* codes; };
    // Against SampleRows: for "f_dhsl <= 3", 002 has 2.5, 004 has 3 and 005 has null, which counts
    // as 0, so those three match, while 001 (10) and 003 (6) do not. In the quoted text, '' stands
    // for one quote, as in O''Brien, and a date text compares with the f_rq value, so only 001 of
    // March 2024 passes >= '2024-02-01'.
    const Case cases[] = {
        {"f_spbm = '002'", "002"},
        {"F_SPBM<>'002'", "001,003,004,005"},
        {"f_dhsl > 5", "001,003"},
        {"f_dhsl >= 6 and f_dnxh < 3", "001"},
        {"f_dhsl <= 3", "002,004,005"},  // null reads as 0
        {"f_spmc like '%奶%'", "001,004"},
        {"f_spmc LIKE '酸%'", "004"},
        {"f_spmc like '_pple'", "002"},
        {"f_spmc like '纯_奶'", "001"},
        {"f_spmc NOT LIKE '%奶%'", "002,003,005"},
        {"f_spmc not like '%a%' And f_spbm <> '001'", "004,005"},
        {"f_spmc = 'O''Brien'", "005"},
        {"f_spbm Between '002' And '004'", "002,003,004"},
        {"f_dhsl between 3 and 6 or f_spbm = '001'", "001,003,004"},
        {"not (f_spbm = '001' OR f_spbm = '002')", "003,004,005"},
        {"( f_spbm = '001' ) And ( f_spmc LIKE '%奶%' )", "001"},
        {"( 1=1  Or f_spbm = '002' Or f_spbm = '003' )", "001,002,003,004,005"},
        {"f_spbm<>'temp@temp@temp' and (f_spbm<>'001' and f_spbm<>'004')", "002,003,005"},
        {"f_rq >= '2024-02-01'", "001"},
        {"f_dnxh = '3'", "003"},
        // Texts as the condition builder writes them: numbers in every form it accepts as one.
        {"( f_dhsl > -1e5 )", "001,002,003,004,005"},
        {"( f_dhsl >= +2.5E0 ) And ( f_dhsl < 6. )", "002,004"},
        {"( f_dnxh > -1E-1 ) And ( f_dnxh < .5E1 ) OR ( f_dhsl >  9 )", "001,002,003,004"},
        {"( f_spbm = '001' Or f_spbm Between '003' And '004' )", "001,003,004"},
        {"( f_spmc NOT LIKE '%奶%' ) OR ( f_spbm = '004' )", "002,003,004,005"},
    };
    for (const Case& c : cases) {
        // A fresh Goods per case, so that no filter is left over from the case before.
        Goods g(SampleRows());
        g.cds.SetFilter(c.filter);
        g.cds.SetFiltered(true);
        EXPECT_EQ(g.Column("f_spbm").join(','), QString(c.codes)) << c.filter;
    }
}

TEST(ClientDataSet, BadFilterRaisesAndKeepsThePreviousOne)
{
    // Each text is cut off, unbalanced, names an unknown field, has a bad operator, or has words
    // left over after a whole condition.
    const char* bad[] = {"f_spbm = ", "f_spbm = 'abc", "f_nope = 1", "(f_spbm = '1'",
                         "f_spbm like", "f_spbm between '1' '2'", "f_spbm ! '1'", "and", "f_spbm = '1' xyz"};
    for (const char* b : bad) {
        Goods g(SampleRows());
        // A working filter is set first; after the bad one raises, it must remain the filter and
        // still select 004 and 005.
        g.cds.SetFilter("f_dnxh > 3");
        g.cds.SetFiltered(true);
        try {
            g.cds.SetFilter(b);
            ADD_FAILURE() << b;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains("filter")) << e.what();
        }
        EXPECT_EQ(g.cds.Filter(), "f_dnxh > 3");
        EXPECT_EQ(g.Column("f_spbm").join(','), "004,005") << b;
    }
}

TEST(ClientDataSet, FilterNestingIsLimited)
{
    const auto nested = [](int depth) {
        // Builds depth pairs of parentheses around one condition; nots below repeats NOT count
        // times.
        return QString(depth, u'(') + "f_spbm = '001'" + QString(depth, u')');
    };
    const auto nots = [](int count) { return QString("NOT ").repeated(count) + "f_spbm = '001'"; };
    Goods g(SampleRows());
    g.cds.SetFiltered(true);
    // 200 parentheses and 200 NOTs are both accepted, and NOT applied 200 times, an even number,
    // leaves the condition as it was, so 001 alone remains.
    g.cds.SetFilter(nested(200));
    EXPECT_EQ(g.Column("f_spbm").join(','), "001");
    g.cds.SetFilter(nots(200));
    EXPECT_EQ(g.Column("f_spbm").join(','), "001");
    // Deep enough to exhaust the stack if it were followed.
    for (const QString& deep : {nested(201), nots(201), nested(20000), nots(100000),
                                "NOT (" + nested(199) + ")"}) {
        try {
            g.cds.SetFilter(deep);
            ADD_FAILURE() << deep.size();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains("nested deeper than 200 levels")) << e.what();
        }
    }
}

TEST(ClientDataSet, IndexesOrderByCaseAndDirectionWithoutMovingRows)
{
    // Key f_spbm holds b, A, a, B and null, and f_dhsl splits the rows into groups at 1.0 and 2.0,
    // so both case handling and the order among equal keys can be seen.
    const QList<QVariantList> rows = {{"1", "b", 1.0}, {"2", "A", 2.0}, {"3", "a", 1.0},
                                      {"4", "B", 2.0}, {"5", {}, 1.0}};
    const QList<TFieldDef> f = {{"f_djh", ftString, 5}, {"f_spbm", ftString, 5}, {"f_dhsl", ftFloat, 0}};
    TClientDataSet cds;
    cds.SetData(EncodeDataPacket(f, rows));
    auto order = [&] { return FieldOrder(cds, "f_djh"); };
    cds.SetIndexFieldNames("f_spbm");
    // Case-sensitive: null 5, then A (2), B (4), a (3), b (1).
    EXPECT_EQ(order(), "5,2,4,3,1") << "case-sensitive: upper before lower, null first";
    cds.AddIndex("customindex", "f_spbm", ixCaseInsensitive);
    cds.SetIndexName("customindex");
    // Choosing a named index clears IndexFieldNames.
    EXPECT_EQ(cds.IndexFieldNames(), "");
    // Case-insensitive: A and a are equal keys, so 2 stays before 3 as stored, and b before B
    // gives 1 then 4.
    EXPECT_EQ(order(), "5,2,3,1,4") << "stable among equal keys";
    cds.DeleteIndex("customindex");
    // The fourth argument names f_spbm, and the result shows f_spbm running downward inside each
    // f_dhsl group: at 1.0, b, a and null give 1, 3, 5, and at 2.0, B and A give 4, 2.
    cds.AddIndex("customindex", "f_dhsl;f_spbm", ixCaseInsensitive, "f_spbm");
    cds.SetIndexName("customindex");
    EXPECT_EQ(order(), "1,3,5,4,2");
    // A duplicate index name, an unknown field and an unknown index name are each refused.
    EXPECT_THROW(cds.AddIndex("customindex", "f_djh"), EDatabaseError);
    EXPECT_THROW(cds.AddIndex("other", "f_nope"), EDatabaseError);
    EXPECT_THROW(cds.DeleteIndex("missing"), EDatabaseError);

    // A row posted under an index takes its place in the order.
    cds.Append();
    cds.FieldByName("f_djh")->SetAsString("6");
    cds.FieldByName("f_dhsl")->SetAsFloat(1.5);
    cds.Post();
    // The new row has f_dhsl 1.5 and a null f_spbm, so it sorts after the three 1.0 rows and
    // before the 2.0 rows, at position 4.
    EXPECT_EQ(cds.RecNo(), 4);
    // The packet keeps the physical order.
    const TPacketData p = DecodeDataPacket(cds.Data().toByteArray());
    // The packet keeps the stored order, with the appended row 6 last at index 5, whatever the
    // active index.
    EXPECT_EQ(p.Rows[0][0].toString(), "1");
    EXPECT_EQ(p.Rows[5][0].toString(), "6");
    // Indexes added at run time end with the data.
    cds.Close();
    EXPECT_EQ(cds.IndexDefs().Count(), 0);
    EXPECT_EQ(cds.IndexName(), "");
}

TEST(ClientDataSet, PersistentFieldsBindByName)
{
    TClientDataSet cds;
    // A persistent field, defined before any data, limits the dataset to that column and binds to
    // f_spmc in the packet despite the different case.
    TField* mc = cds.AddField("F_SPMC", ftString, 20);
    mc->SetDisplayLabel("商品名称");
    mc->SetTag(3);
    cds.SetData(EncodeDataPacket(GoodsFields(), SampleRows()));
    EXPECT_EQ(cds.FieldCount(), 1);
    EXPECT_EQ(mc->AsString(), "纯牛奶");
    cds.Close();
    EXPECT_EQ(cds.Fields(0), mc) << "kept across close";
    EXPECT_EQ(mc->DisplayLabel(), "商品名称");
    // Locate needs an open dataset, even though the persistent field is kept across Close.
    EXPECT_THROW(cds.Locate("f_spmc", "纯牛奶"), EDatabaseError) << "nothing to search while closed";
    // A packet without a column for the persistent field is refused, and the dataset stays closed.
    EXPECT_THROW(cds.SetData(EncodeDataPacket({{"other", ftString, 5}}, {})), EDatabaseError);
    EXPECT_FALSE(cds.Active());
}

TEST(ADODataSet, OpensOnARecordsetSortsEditsAndDeletes)
{
    const QList<TFieldDef> f = {{"f_cz", ftString, 1}, {"f_djh", ftString, 12}, {"f_spmc", ftString, 20},
                                {"f_dhje", ftFloat, 0}};
    RecordsetPtr rs = TMemoryRecordset::Create(
        f, {{"0", "000000000003", "banana", 5.5}, {"0", "000000000001", "Apple", 1.25},
            {"0", "000000000002", "cherry", 30.0}, {"0", "000000000004", "apple", 2.0}});
    // The recordset travels as a QVariant, and VariantToRecordset gives nullptr for a variant that
    // does not hold one.
    QVariant carried = RecordsetToVariant(rs);
    EXPECT_EQ(VariantToRecordset(QVariant(QStringList{"x"})), nullptr);

    TADODataSet ado;
    // The persistent fields are listed in a different order from the recordset columns, so column
    // index 3 below is f_dhje.
    ado.AddField("f_djh", ftString, 12);
    ado.AddField("f_cz", ftString, 1);
    ado.AddField("f_spmc", ftString, 20);
    ado.AddField("f_dhje", ftFloat)->SetDisplayFormat("0.00");
    ado.SetRecordset(VariantToRecordset(carried));
    ASSERT_TRUE(ado.Active());
    EXPECT_EQ(ado.RecordCount(), 4);

    auto column = [&](const char* name) {
        QStringList out;
        for (ado.First(); !ado.Eof(); ado.Next())
            out << ado.FieldByName(name)->AsString();
        return out.join(',');
    };
    // Apple and apple compare as equal under this sort, so f_dhje DESC decides between them: 2.0
    // for 4 comes before 1.25 for 1.
    ado.SetSort("f_spmc ASC,f_dhje DESC");
    EXPECT_EQ(column("f_djh"), "000000000004,000000000001,000000000003,000000000002");
    ado.SetSort("f_dhje DESC");
    EXPECT_EQ(column("f_djh"), "000000000002,000000000003,000000000004,000000000001");
    // Under f_dhje DESC, row index 1 is 000000000003, and its 5.5 shows as 5.50 through the
    // display format.
    EXPECT_EQ(ado.CellText(1, 3), "5.50");
    // A sort on an unknown field raises and keeps the previous sort.
    EXPECT_THROW(ado.SetSort("f_nope ASC"), EDatabaseError);
    EXPECT_EQ(ado.Sort(), "f_dhje DESC");

    // Tick all, then delete the ticked rows in a loop as the batch screen does.
    ado.DisableControls();
    for (ado.First(); !ado.Eof(); ado.Next()) {
        ado.Edit();
        // In the DESC order the rows are 2, 3, 4, 1, so only 000000000003 at RecNo 2 gets 0 and
        // the rest get 1.
        ado.FieldByName("f_cz")->SetAsString(ado.RecNo() == 2 ? "0" : "1");
        ado.Post();
    }
    ado.EnableControls();
    // Stored row 2 is 000000000002, the third row given to Create, so the edit made through the
    // sorted view reached the stored row.
    EXPECT_EQ(rs->Store().Text(2, 0), "1") << "edits reach the recordset itself";
    ado.First();
    const int n = ado.RecordCount();
    // Delete already moves on to the next row, so Next runs only for a kept row. Over the four
    // passes: delete 2, step past 3, delete 4, delete 1, which leaves 000000000003.
    for (int i = 0; i < n; ++i) {
        if (ado.FieldByName("f_cz")->AsString() != "1")
            ado.Next();
        else
            ado.Delete();
    }
    EXPECT_EQ(ado.RecordCount(), 1);
    // Deleting through the dataset also removes the rows from the shared recordset.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(ado.FieldByName("f_djh")->AsString(), "000000000003");

    // A new recordset clears the sort.
    ado.SetRecordset(TMemoryRecordset::EmptyLike(*rs));
    EXPECT_EQ(ado.Sort(), "");
    EXPECT_TRUE(ado.IsEmpty());
    EXPECT_EQ(ado.FieldCount(), 4);
}

TEST(ADODataSet, FilterNotLikeOverRecordset)
{
    RecordsetPtr rs = TMemoryRecordset::Create({{"f_spmc", ftString, 20}, {"f_dhsl", ftFloat, 0}},
                                               {{"纯牛奶", 10.0}, {"酸奶", 3.0}, {"面包", 8.0}});
    TADODataSet ado;
    ado.SetRecordset(rs);
    // Only 纯牛奶 has 奶 in its name and a quantity above 5.
    ado.SetFilter("f_spmc like '%奶%' and f_dhsl > 5");
    ado.SetFiltered(true);
    EXPECT_EQ(ado.RecordCount(), 1);
    // Changing the filter while filtering is on takes effect at once, leaving 面包 as the single row
    // that has no 奶.
    ado.SetFilter("f_spmc not like '%奶%'");
    EXPECT_EQ(ado.RecordCount(), 1);
    EXPECT_EQ(ado.FieldByName("f_spmc")->AsString(), "面包");
    ado.SetFiltered(false);
    EXPECT_EQ(ado.RecordCount(), 3);
}

TEST(ScriptedHost, RecordsCallsAndAnswersAsScripted)
{
    auto host = MakeCom<TScriptedHost>();
    // A second interface pointer to the same scripted host, through which the calls are made so
    // that the host records them.
    ICoorDispPtr intf(host.get());
    host->OnSql("select 1", THostAnswer::Packet({{"f_zymc", ftString, 20}}, {{"张三"}}));
    host->OnQuery(5, THostAnswer::Fail({"单据不存在"}));
    // Two answers are scripted for function 0; the calls below take them in turn, first the value
    // and then the raise.
    host->OnUpdate(0, THostAnswer::Value("000000000123"));
    host->OnUpdate(0, THostAnswer::Raise("RPC failed"));

    QVariant data;
    EXPECT_TRUE(intf->OpenQuery(QString("select 1"), data));
    TClientDataSet cds;
    cds.SetData(data);
    EXPECT_EQ(cds.FieldByName("f_zymc")->AsString(), "张三");

    QVariant params = "202403\t\t2\t1";
    data = QVariant();
    // A Fail answer returns false and puts its lines into data, which SetData then raises on as
    // message lines.
    EXPECT_FALSE(intf->RunQueryFunction(5, data, params));
    EXPECT_EQ(data.toStringList(), QStringList{"单据不存在"});
    EXPECT_THROW(cds.SetData(data), EDatabaseError);

    data = QByteArray("packet");
    params = "2\t0";
    EXPECT_TRUE(intf->RunUpdateFunction(0, data, params));
    EXPECT_EQ(data.toString(), "000000000123");
    EXPECT_THROW(intf->RunUpdateFunction(0, data, params), EOleException);

    // GetDatabaseKind and GetCurrentYearMonth have no scripted answers here, yet they return
    // values and are still recorded.
    EXPECT_EQ(intf->GetDatabaseKind().toString(), "SQLSERVER");
    QVariant ym;
    EXPECT_TRUE(intf->GetCurrentYearMonth(ym));
    EXPECT_EQ(ym.toString(), "202403");

    // Six calls in total: the query, the query function, two update calls and the two queries
    // about the host; call 2 is the first update, which received the "packet" bytes.
    ASSERT_EQ(host->Calls().size(), 6);
    EXPECT_EQ(host->Calls()[0].Sql, "select 1");
    EXPECT_EQ(host->Calls()[1].FuncNo, 5);
    EXPECT_EQ(host->Calls()[1].ParamsIn.toString(), "202403\t\t2\t1");
    EXPECT_EQ(host->Calls()[2].DataIn.toByteArray(), QByteArray("packet"));
    EXPECT_EQ(host->CallsOf("RunUpdateFunction").size(), 2);
}

// Chinese names sort as the Chinese locale sorts them, by their pinyin, not by their code points
// (which would put 张 before 李 and 阿 last); a null still comes first, and descending turns it.
TEST(ADODataSet, ChineseTextSortsByPinyin)
{
    const QList<TFieldDef> f = {{"f_djh", ftString, 12}, {"f_bdmc", ftString, 60}};
    RecordsetPtr rs = TMemoryRecordset::Create(
        f, {{"1", "张家口饮料厂"}, {"2", "李氏食品"}, {"3", "阿华日用"}, {"4", {}}, {"5", "王记粮油"},
            {"6", "悦动饮料（浙江）有限公司"}});
    TADODataSet ado;
    ado.AddField("f_djh", ftString, 12);
    ado.AddField("f_bdmc", ftString, 60);
    ado.SetRecordset(rs);
    ado.SetSort("f_bdmc ASC");
    // Ascending puts the null row 4 first, then 3, 2, 5, 6, 1; descending is the exact reverse,
    // with the null last.
    EXPECT_EQ(FieldOrder(ado, "f_djh"), "4,3,2,5,6,1");
    ado.SetSort("f_bdmc DESC");
    EXPECT_EQ(FieldOrder(ado, "f_djh"), "1,6,5,2,3,4");
}
