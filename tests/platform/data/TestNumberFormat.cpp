#include "platform/data/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TFormatCase {
    const char* Format;
    double Value;
    const char* Text;
};

void ExpectFormats(std::initializer_list<TFormatCase> cases)
{
    for (const TFormatCase& c : cases)
        EXPECT_EQ(FormatNumber(QString::fromUtf8(c.Format), c.Value).toStdString(), c.Text)
            << "format \"" << c.Format << "\" value " << c.Value;
}

// Half away from zero on the 15-digit text, where printf would round the binary value (2.345,
// 1.005, 9.995 lie just below their midpoints) or a binary tie to even (2.5, 100000000000000.5).
TEST(NumberFormat, RoundsHalfAwayFromZeroOnTheFifteenDigitText)
{
    ExpectFormats({
        {"0.00", 2.345, "2.35"},
        {"0.00", -2.345, "-2.35"},
        {"0.00", 2.344999, "2.34"},
        {"0.00", 1.005, "1.01"},
        {"0.00", -1.005, "-1.01"},
        {"0.00", 0.125, "0.13"},
        {"0.00", 2.675, "2.68"},
        {"0.00", 9.995, "10.00"},
        {"0.00", 999.995, "1000.00"},
        {"0.00", 0.1 + 0.2, "0.30"},
        // Reads "1.045" to 15 digits, though its shortest text is 1.0449999999999997.
        {"0.00", 1.0449999999999997, "1.05"},
        {"0.00", 1.2, "1.20"},
        {"0.00", 0, "0.00"},
        {"0.00", -0.0, "0.00"},
        {"0.00", -0.004, "0.00"},
        {"0.00", 0.005, "0.01"},
        {"0.0000", 1.23455, "1.2346"},
        {"0.0000", 0.00005, "0.0001"},
        {"0.000", 1.0005, "1.001"},
        {"0.", 2.5, "3"},
        {"0.", -2.5, "-3"},
        {"0.", 0.5, "1"},
        {"0.", 100000000000000.5, "100000000000001"},
        {"0.00", 123456789012.345, "123456789012.35"},
        {"0.00", 1e15, "1000000000000000.00"},
        {"0.", 1e20, "100000000000000000000"},
        // Only 15 digits count: the 16th decides, the rest are zeros.
        {"0.", 1234567890123456789.0, "1234567890123460000"},
        {"0.00", 2.82500005, "2.83"},
    });
    EXPECT_EQ(FormatFixed(2.345, 2), "2.35");
    EXPECT_EQ(FormatFixed(-2.345, 2), "-2.35");
    EXPECT_EQ(FormatFixed(-0.001, 2), "0.00");
    EXPECT_EQ(FormatFixed(0.5, 0), "1");
    EXPECT_EQ(FormatFixed(0, 0), "0");
    EXPECT_EQ(FormatFixed(1.5, -1), "2");
}

TEST(NumberFormat, MaskFeatures)
{
    ExpectFormats({
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 999.999, "1,000.00"},
        {"#,##0.00", 12, "12.00"},
        {"#,##0", 0, "0"},
        {"0.##", 12.5, "12.5"},
        {"0.##", 13, "13"},
        {"0.##", 0.125, "0.13"},
        {"0.#0", 1.5, "1.50"},
        {"#.##", 0.5, ".5"},
        {".00", 0.5, ".50"},
        {"#.##%", 12.5, "12.5%"},
        {"000", 7, "007"},
        {"0件", 7, "7件"},
        {"0.00元", 3.5, "3.50元"},
        {"\"¥\"#,##0.00", 1234.5, "¥1,234.50"},
        {"'No. '0", 7, "No. 7"},
        {"0.00\" kg;\"", 1.5, "1.50 kg;"},
        {"0.00;(0.00);零", 5, "5.00"},
        {"0.00;(0.00);零", -5, "(5.00)"},
        {"0.00;(0.00);零", 0, "零"},
        {"0.0;(0.0)", -5, "(5.0)"},
        {"0.00;;零", -5, "-5.00"},
        {"合计", 5, "合计"},
    });
}

TEST(NumberFormat, GeneralTextAndNonFiniteValues)
{
    EXPECT_EQ(FloatToGeneralText(1.005), "1.005");
    EXPECT_EQ(FloatToGeneralText(0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToGeneralText(-12.5), "-12.5");
    EXPECT_EQ(FloatToGeneralText(999999999999999), "999999999999999");
    EXPECT_EQ(FloatToGeneralText(1e15), "1E15");
    EXPECT_EQ(FloatToGeneralText(0.0001), "0.0001");
    EXPECT_EQ(FloatToGeneralText(0.00001), "1E-5");
    EXPECT_EQ(FloatToGeneralText(std::nextafter(1.0, 0.0)), "1");
    EXPECT_EQ(FormatNumber(QString(), 0.1 + 0.2), "0.3");

    const double inf = std::numeric_limits<double>::infinity();
    for (const QString& f : {QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00")}) {
        EXPECT_EQ(FormatNumber(f, std::numeric_limits<double>::quiet_NaN()), "NAN");
        EXPECT_EQ(FormatNumber(f, inf), "INF");
        EXPECT_EQ(FormatNumber(f, -inf), "-INF");
    }
    EXPECT_EQ(FormatFixed(inf, 2), "INF");
}

} // namespace
