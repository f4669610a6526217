#include "platform/data/DataPacket.h"

#include <gtest/gtest.h>

namespace {

// Two fields, then whatever the case puts between <ROWDATA> and </ROWDATA>.
QByteArray Packet(const QByteArray& rows, const char* rowDataOpen = "<ROWDATA>")
{
    return QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                      "<FIELDS><FIELD attrname=\"a\" fieldtype=\"string\" WIDTH=\"20\"/>"
                      "<FIELD attrname=\"b\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>")
        + rowDataOpen + rows + "</ROWDATA></DATAPACKET>";
}

QString Show(const TPacketData& d)
{
    QStringList rows;
    for (const QVariantList& r : d.Rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << (v.isValid() ? v.toString() : QStringLiteral("null"));
        rows << cells.join(u'|');
    }
    return rows.join(u';');
}

// Every way a writer may lay out its rows reads the same values, whatever road the rows take.
TEST(DataPacket, RowLayoutsAndEscapesReadAsWritten)
{
    const struct {
        const char* Rows;
        const char* Expected;
    } cases[] = {
        {"<ROW a=\"x\" b=\"1\"/><ROW/>", "x|1;null|null"},
        {"\r\n\t<ROW\ta = 'y'\nb\t=\t\"2\" />\n <ROW b='3'/>\n", "y|2;null|3"},
        {"<ROW a=\"&lt;&gt;&amp;&quot;&apos;\"/>", "<>&\"'|null"},
        {"<ROW a=\"&#65;&#x4e2d;&#x4E2D;&#128512;&#9;\"/>", "A中中\U0001F600\t|null"},
        {"<ROW a=\"it's\" b='-4'/><ROW a='say \"hi\"'/>", "it's|-4;say \"hi\"|null"},
        {"<ROW RowState=\"4\" B=\"5\" A=\"upper\"/>", "upper|5"},
        {"<ROW b=\"6\" a=\"late\"/>", "late|6"},
        {"<ROW a=\"raw < and >\"/>", "raw < and >|null"},
        {"<ROW a=\"\"/>", "|null"},
        // Less usual shapes: comments, end tags, stray entities, a row-like value.
        {"<!-- a note --><ROW a=\"c\"/><![CDATA[skip]]>", "c|null"},
        {"<ROW a=\"e\"></ROW><ROW b=\"7\">\n</ROW>", "e|null;null|7"},
        {"<ROW a=\"&nbsp;&am;&#X41;&#;\"/>", "&nbsp;&am;&#X41;&#;|null"},
        {"<ROW a=\"<ROW b='1'/>\" b=\"8\"/>", "<ROW b='1'/>|8"},
    };
    for (const auto& c : cases) {
        const TPacketData d = DecodeDataPacket(Packet(c.Rows));
        EXPECT_EQ(Show(d), QString::fromUtf8(c.Expected)) << c.Rows;
    }
    EXPECT_EQ(Show(DecodeDataPacket(Packet("<ROW a=\"s\"/>", "<ROWDATA >"))), "s|null");
    EXPECT_EQ(Show(DecodeDataPacket(Packet("", "<!-- <ROWDATA><ROW a=\"no\"/></ROWDATA> --><ROWDATA>"))), "");
}

TEST(DataPacket, BadRowsRaiseWithTheirMessage)
{
    const struct {
        const char* Rows;
        const char* Message;
    } cases[] = {
        {"<ROW b=\"1\"/><ROW b=\"12x\"/>",
         "Invalid data packet: value '12x' of field b in row 2 is not a valid i4"},
        {"<ROW b=\"1\"/><X/>", "Invalid data packet: unexpected element <X> in ROWDATA"},
        {"<ROW b=\"1\"/>text", "Invalid data packet: unexpected element <> in ROWDATA"},
        {"<ROW b=\"1\" a=\"x/>", nullptr},
        {"<ROW b=\"1\"c=\"2\"/>", nullptr},
        {"<ROW a=\"1\"/><ROW a=\"2\"/></ROW>", nullptr},
    };
    for (const auto& c : cases) {
        TRecordStore store({{"keep", ftString, 5}});
        store.AppendValues({QStringLiteral("old")});
        try {
            DecodeDataPacket(Packet(c.Rows), store);
            ADD_FAILURE() << "no error for: " << c.Rows;
        } catch (const EDatabaseError& e) {
            if (c.Message)
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
            else
                EXPECT_TRUE(e.Message().startsWith("Invalid data packet: ")) << e.what();
        }
        // A failed decode leaves the store as it was, whatever road the rows took.
        ASSERT_EQ(store.FieldCount(), 1) << c.Rows;
        ASSERT_EQ(store.RowCount(), 1) << c.Rows;
        EXPECT_EQ(store.Text(0, 0), "old") << c.Rows;
    }
}

// A NUL inside a text travels as a character reference and comes back whole, not cut.
TEST(DataPacket, TextWithNulReadsBackWhole)
{
    const QString text = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    const QByteArray packet = EncodeDataPacket({{"a", ftString, 20}, {"b", ftInteger, 0}}, {{text, 1}});
    ASSERT_TRUE(packet.contains("a=\"ab&#0;cd\"")) << packet.constData();
    EXPECT_EQ(DecodeDataPacket(packet).Rows[0][0].toString(), text);
    // The same rows through the full parse (a comment is more than the quick road takes).
    QByteArray viaTree = packet;
    viaTree.replace("<ROWDATA>", "<ROWDATA><!---->");
    EXPECT_EQ(DecodeDataPacket(viaTree).Rows[0][0].toString(), text);
    EXPECT_EQ(Show(DecodeDataPacket(Packet("<ROW a=\"&#x0;&#00;\"/><!---->"))),
              QString(2, QChar(0)) + "|null");
}

// The quick road and the full parse read the same rows alike: the same values, or both refuse.
// A comment in front of the rows sends a packet down the full parse without changing its rows.
TEST(DataPacket, QuickRoadAndFullParseAgree)
{
    std::vector<QByteArray> bodies = {
        "<ROW a=\"x\" b=\"1\"/><ROW/>",
        "<ROW a=\"&lt;&#65;&#x4e2d;&#0;&nbsp;&#X41;&#;&#1114112;&#x110000;&am\" b=\"-2\"/>",
        "<ROW a=\"&amp\"/>",
        "<ROW a='x' b='9007199254740992'/>",
        "<ROW b='9007199254740993'/>",
        "<ROW B=\"1\" b=\"2\" A=\"u\" a=\"l\"/>",
        "<ROW a=\"x\"b=\"1\"/>",
        "<ROW a=\"1\" RowState=\"4\"/><ROW\ta=\"2\"\n/>",
        QByteArray("<ROW a=\"nul") + '\0' + "\"/>",
        // Names that begin alike, and a name given twice.
        "<ROW ab=\"1\" a=\"x\" b=\"2\"/><ROW a_=\"0\" a=\"y\" a=\"z\" b=\"3\" b=\"4\"/>",
        "<ROW a=\"<ROW b='5'/>\" b=\"6\"/>",
    };
    // Damaged copies of a good body: every cut, and bytes replaced by characters that matter.
    const QByteArray good = "<ROW a=\"x&amp;y\" b=\"12\"/><ROW b='3' a='\xe4\xb8\xad'/>";
    for (int i = 0; i < good.size(); ++i) {
        bodies.push_back(good.left(i));
        for (const char c : {'<', '>', '"', '\'', '&', '/', ' ', '=', 'x', '\0'}) {
            QByteArray d = good;
            d[i] = c;
            bodies.push_back(d);
        }
    }
    int bothRead = 0;
    for (const QByteArray& body : bodies) {
        QString quick, full;
        try {
            quick = Show(DecodeDataPacket(Packet(body)));
        } catch (const EDatabaseError&) {
            quick = "error";
        }
        try {
            full = Show(DecodeDataPacket(Packet(body, "<ROWDATA><!---->")));
        } catch (const EDatabaseError&) {
            full = "error";
        }
        EXPECT_EQ(quick, full) << body.toStdString();
        bothRead += quick != "error";
    }
    EXPECT_GT(bothRead, 50);
}

// A large packet, as the host sends for a query, reads back cell for cell.
TEST(DataPacket, ManyRowsRoundTrip)
{
    const QList<TFieldDef> fields = {{"f_spbm", ftString, 13}, {"f_spmc", ftString, 40},
                                     {"f_dhsl", ftFloat, 0}, {"f_dnxh", ftInteger, 0},
                                     {"f_zp", ftBoolean, 0}, {"f_rq", ftDateTime, 0}};
    QList<QVariantList> rows;
    for (int r = 0; r < 3000; ++r)
        rows.append({QString::number(6900000000000LL + r),
                     r % 7 ? QVariant(QStringLiteral("纯牛奶 & <%1> \"q\"").arg(r)) : QVariant(),
                     r * 0.01 - 5, r - 1500, r % 2 == 0,
                     QDateTime(QDate(2024, 1, 1).addDays(r % 400), QTime(r % 24, r % 60, r % 60, r % 1000))});
    const TPacketData back = DecodeDataPacket(EncodeDataPacket(fields, rows));
    ASSERT_EQ(back.Rows.size(), rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c)
            ASSERT_EQ(back.Rows[r][c], rows[r][c].isValid() && c == 3 ? QVariant::fromValue<qlonglong>(rows[r][c].toInt()) : rows[r][c])
                << "row " << r << " field " << c;
}

}  // namespace

// A writer kept for many packets writes each as a fresh one would, also when the fields change
// in name, type or width only.
TEST(DataPacket, KeptWriterFollowsTheFields)
{
    TPacketWriter writer;
    TRecordStore store({{"a", ftString, 5}, {"b", ftInteger, 0}});
    store.AppendValues({QStringLiteral("x&y"), 7});
    const auto same = [&] { EXPECT_EQ(writer.Encode(store), EncodeDataPacket(store)); };
    same();
    same();
    store.RetypeColumn(1, ftString);
    same();
    store.SetFieldDefs({{"a", ftString, 6}, {"b", ftString, 0}});
    store.AppendValues({QStringLiteral("q"), QStringLiteral("r")});
    same();
    store.SetFieldDefs({{"A", ftString, 6}, {"b", ftString, 0}});
    same();
    store.SetFieldDefs({{"A", ftString, 6}});
    store.AppendValues({QStringLiteral("\"<>\x01")});
    same();
    EXPECT_EQ(Show(DecodeDataPacket(writer.Encode(store))), QStringLiteral("\"<>\x01"));
}

// Stores joined one after the other: every value in its place, the texts of each store found
// in the joined one, an empty store adding nothing; stores of other fields refused.
TEST(RecordStore, ConcatenatesStoresInTheirOrder)
{
    const QList<TFieldDef> defs{{"t", ftString, 10}, {"n", ftFloat, 0}};
    std::vector<TRecordStore> parts(3, TRecordStore(defs));
    // Large enough that the buffers are mapped from the system.
    constexpr int kRows = 40000;
    for (int r = 0; r < kRows; ++r)
        parts[0].AppendValues({QStringLiteral("a%1").arg(r), r % 7 ? QVariant(r * 0.5) : QVariant()});
    parts[2].AppendValues({QVariant(), 2.25});
    parts[2].AppendValues({QStringLiteral("末"), -1.0});
    const TRecordStore joined = TRecordStore::Concatenate(parts);
    ASSERT_EQ(joined.RowCount(), kRows + 2);
    EXPECT_EQ(joined.FieldCount(), 2);
    EXPECT_TRUE(joined.IsStringColumn(0));
    for (int r : {0, 1, 7, kRows - 1})
        EXPECT_EQ(joined.Value(r, 0), QStringLiteral("a%1").arg(r)) << r;
    EXPECT_TRUE(joined.IsNull(7, 1));
    EXPECT_EQ(joined.Value(kRows - 1, 1), (kRows - 1) * 0.5);
    EXPECT_TRUE(joined.IsNull(kRows, 0));
    EXPECT_EQ(joined.Value(kRows, 1), 2.25);
    EXPECT_EQ(joined.Value(kRows + 1, 0), QStringLiteral("末"));
    EXPECT_EQ(parts[0].RowCount(), 0); // let go as it was copied

    std::vector<TRecordStore> mixed{TRecordStore(defs), TRecordStore({{"t", ftString, 10}, {"n", ftString, 0}})};
    EXPECT_THROW(TRecordStore::Concatenate(mixed), EDatabaseError);
}
