/*
 * Checks how DecodeDataPacket turns cell text into numbers, and how TRecordStore refuses integers
 * a double cannot hold. Each case is wrapped by OneValue into a packet with one field v and one
 * row. Floating texts must decode to exactly the double the compiler makes of the same literal,
 * and malformed ones must throw EDatabaseError. Integer fields are held as doubles, so ±2^53
 * round-trip through EncodeDataPacket, while anything beyond is refused. The refusal carries a
 * message naming the value, the field and the 1-based row, and in a store it leaves the cell null.
 */
#include "platform/data/DataPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The text goes into the v attribute unescaped, so callers must pass text with no quote or markup
// characters.
QByteArray OneValue(const char* type, const char* text)
{
    return QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                      "<FIELDS><FIELD attrname=\"v\" fieldtype=\"") + type + "\"/></FIELDS><PARAMS/></METADATA>"
                      "<ROWDATA><ROW v=\"" + text + "\"/></ROWDATA></DATAPACKET>";
}

QByteArray OneFloat(const char* text)
{
    return OneValue("r8", text);
}

// Short decimals take a quick road, everything else the full conversion: both must read a value
// exactly as written, to the last bit.
TEST(DataPacket, FloatTextsDecodeToTheNearestDouble)
{
    const struct {
        const char* Text;
        double Value;
    } cases[] = {
        {"2.675", 2.675},
        {"-37.42", -37.42},
        {"0.1", 0.1},
        {"007.50", 7.5},
        {"123456789012345", 123456789012345.0},
        {"12345678.9012345", 12345678.9012345},
        {"1234567890123456.7", 1234567890123456.7},
        {"0.30000000000000004", 0.30000000000000004},
        {"0.000000000000001", 1e-15},
        {"+1.5", 1.5},
        {"1e3", 1000},
        {"-2.5E-3", -0.0025},
        {".5", 0.5},
    };
    // EXPECT_EQ compares doubles with ==, so a decode that is one bit off from the compiler's
    // literal fails here.
    for (const auto& c : cases) {
        const TPacketData d = DecodeDataPacket(OneFloat(c.Text));
        ASSERT_EQ(d.Rows.size(), 1) << c.Text;
        EXPECT_EQ(d.Rows[0][0].toDouble(), c.Value) << c.Text;
    }
    // "-0" is checked apart from the table because == treats -0.0 and 0.0 as equal; only signbit
    // shows that the sign survived.
    const TPacketData z = DecodeDataPacket(OneFloat("-0"));
    EXPECT_TRUE(std::signbit(z.Rows[0][0].toDouble()));

    // Covers the empty text, a lone sign, two points, a comma, a trailing letter and a sign after
    // the point; each must throw rather than decode a prefix.
    for (const char* bad : {"", "-", "1.2.3", "1,5", "12a", "1.-2"})
        EXPECT_THROW(DecodeDataPacket(OneFloat(bad)), EDatabaseError) << bad;
}

// Integers live as doubles: whatever cannot be held exactly is refused, never rounded (the
// largest i8 once came back as the smallest).
TEST(DataPacket, IntegersBeyondTheExactRangeAreRefused)
{
    for (const char* text : {"9007199254740992", "-9007199254740992", "+42", "0"}) {
        const TPacketData d = DecodeDataPacket(OneValue("i8", text));
        // toLongLong accepts the leading '+' of "+42", giving the plain 42 the encoder must write
        // back.
        const qint64 expected = QByteArray(text).toLongLong();
        EXPECT_EQ(d.Rows[0][0].toLongLong(), expected) << text;
        // The re-encoded attribute must be the canonical decimal, so "+42" comes out as v="42".
        EXPECT_TRUE(EncodeDataPacket(d.Fields, d.Rows).contains("v=\"" + QByteArray::number(expected) + '"'));
    }
    // These are int64 max, int64 min and 2^53+1, none of which a double holds exactly; e.g. 2^53+1
    // would round to 2^53.
    for (const char* text : {"9223372036854775807", "-9223372036854775808", "9007199254740993"}) {
        try {
            DecodeDataPacket(OneValue("i8", text));
            // Reached only when the decode did not throw.
            ADD_FAILURE() << text;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid data packet: value '%1' of field v in row 1 "
                                                  "is beyond the integers a dataset holds exactly")
                                       .arg(text));
        }
    }
    // One integer field; AppendRow gives a row whose cell the loop checks stays null after every
    // refused SetValue.
    TRecordStore store({{"n", ftInteger, 0}});
    store.AppendRow();
    for (const QVariant& v : {QVariant::fromValue<qlonglong>(std::numeric_limits<qint64>::max()),
                              QVariant::fromValue<qlonglong>(9007199254740993LL),
                              QVariant(QStringLiteral("9223372036854775807")), QVariant(1e300),
                              QVariant(std::nan(""))}) {
        // Refused whether the value arrives as qlonglong, as text, as a huge double or as NaN.
        EXPECT_THROW(store.SetValue(0, 0, v), EDatabaseError) << v.toString().toStdString();
        EXPECT_TRUE(store.IsNull(0, 0));
    }
}

} // namespace
