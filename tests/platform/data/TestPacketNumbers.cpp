#include "platform/data/DataPacket.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray OneFloat(const char* text)
{
    return QByteArray("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
                      "<FIELDS><FIELD attrname=\"v\" fieldtype=\"r8\"/></FIELDS><PARAMS/></METADATA>"
                      "<ROWDATA><ROW v=\"")
        + text + "\"/></ROWDATA></DATAPACKET>";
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
    for (const auto& c : cases) {
        const TPacketData d = DecodeDataPacket(OneFloat(c.Text));
        ASSERT_EQ(d.Rows.size(), 1) << c.Text;
        EXPECT_EQ(d.Rows[0][0].toDouble(), c.Value) << c.Text;
    }
    const TPacketData z = DecodeDataPacket(OneFloat("-0"));
    EXPECT_TRUE(std::signbit(z.Rows[0][0].toDouble()));

    for (const char* bad : {"", "-", "1.2.3", "1,5", "12a", "1.-2"})
        EXPECT_THROW(DecodeDataPacket(OneFloat(bad)), EDatabaseError) << bad;
}

} // namespace
