/*
 * Checks the number formatting in NumberFormat.h. FormatNumber, which applies display masks, is
 * checked with tables through ExpectFormats. FloatToGeneralText is checked directly, and
 * FormatFixed is checked both directly and against ReferenceFixed. ReferenceFixed rounds from a
 * long decimal expansion produced by std::to_chars. The last test feeds tens of thousands of
 * values, at each of several decimal counts, to both FormatFixed and ReferenceFixed and counts the
 * cases where their texts differ.
 */
#include "platform/data/NumberFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <string>
#include <vector>

namespace {

struct TFormatCase {
    const char* Format;
    double Value;
    const char* Text;
};

// Runs each case through FormatNumber and reports the mask and value with any mismatch.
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
    // 2.345 is stored just below 2.345, but its first 15 significant digits read 2.34500000000000,
    // and that text rounds up to 2.35.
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
    // A negative decimal count gives the same text as 0 decimals, so 1.5 becomes 2.
    EXPECT_EQ(FormatFixed(1.5, -1), "2");
}

TEST(NumberFormat, MaskFeatures)
{
    // A mask splits into positive;negative;zero sections. An empty negative section falls back to
    // the positive one with a minus sign, and a text in double or single quotes is copied as
    // written. A '#' digit is left out when it is not needed, so 0.5 under #.## gives .5; a mask
    // with no digit places at all, such as 合计, is printed as it stands.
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
    // General text keeps up to 15 significant digits, so the binary error in 0.1 + 0.2 is not
    // shown. It switches to exponent form from 1E15 and below 0.0001, and the double just below 1
    // reads as 1.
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
    // NaN and the infinities give the same words under an empty mask and under a numeric mask
    // alike.
    for (const QString& f : {QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00")}) {
        EXPECT_EQ(FormatNumber(f, std::numeric_limits<double>::quiet_NaN()), "NAN");
        EXPECT_EQ(FormatNumber(f, inf), "INF");
        EXPECT_EQ(FormatNumber(f, -inf), "-INF");
    }
    EXPECT_EQ(FormatFixed(inf, 2), "INF");
}

// The former FormatFixed, which always took the 15-digit rounding from a long expansion: the
// fast one must give the very same text.
std::string ReferenceFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return FormatFixed(value, decimals).toStdString();
    // Rounding works on the magnitude as text, and the sign is put back at the end.
    const double a = std::fabs(value);
    std::string scaled;
    if (a != 0) {
        // Writes the magnitude in scientific form, then keeps the digits without the point along
        // with the power of ten; 0.5 gives 5 followed by zeros and exp10 -1.
        auto scientific = [a](int precision, std::string& digits, int& exp10) {
            char buf[840];
            const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, precision);
            const std::string text(buf, r.ptr);
            const std::size_t e = text.find('e');
            digits = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : std::string());
            exp10 = std::stoi(text.substr(e + 1));
        };
        std::string all;
        int exp10 = 0;
        scientific(24, all, exp10);
        // A 16th digit of 5 with only zeros after it within 25 digits may be an exact half or may
        // be decided further out, so those digits are read again from a far longer expansion.
        if (all[15] == '5' && all.find_first_not_of('0', 16) == std::string::npos)
            scientific(780, all, exp10);
        std::string d15 = all.substr(0, 15);
        // exp is the number of digits before the point: 0.5 has exp10 -1 and so exp 0, and 123.4
        // has exp 3.
        int exp = exp10 + 1;
        // Rounds the 15 digits half up on the 16th, carrying through nines; 999999999999999.5 has
        // all nines, so it becomes 1 followed by fourteen zeros with exp one higher.
        if (all[15] >= '5') {
            int i = 14;
            while (i >= 0 && d15[std::size_t(i)] == '9')
                d15[std::size_t(i--)] = '0';
            if (i >= 0) {
                ++d15[std::size_t(i)];
            } else {
                d15[0] = '1';
                ++exp;
            }
        }
        // keep counts the digits that stay: integer digits plus decimals. For 0.5 with 0 decimals,
        // keep is 0, so nothing is kept, and the dropped 5 rounds up to give "1".
        const int keep = exp + decimals;
        if (keep >= 15) {
            // With 15 or more digits to keep, the 15 digits are all used and zeros stand in for
            // the rest, as in 1234567890123460000.
            scaled = d15 + std::string(std::size_t(keep - 15), '0');
        } else if (keep >= 0) {
            // A negative keep, such as 1e-7 with 2 decimals (keep -4), leaves scaled empty, which
            // reads as zero.
            scaled = d15.substr(0, std::size_t(keep));
            if (d15[std::size_t(keep)] >= '5') {
                int i = keep - 1;
                while (i >= 0 && scaled[std::size_t(i)] == '9')
                    scaled[std::size_t(i--)] = '0';
                if (i >= 0)
                    ++scaled[std::size_t(i)];
                else
                    scaled.insert(scaled.begin(), '1');
            }
        }
        // Leading zeros are stripped; when every digit is zero, the string is cleared, since
        // std::min turns npos into the full length.
        scaled.erase(0, std::min(scaled.find_first_not_of('0'), scaled.size()));
    }
    // An empty string here means the value rounded to zero, so no minus sign is written, and
    // -0.001 with 2 decimals gives 0.00.
    const bool isZero = scaled.empty();
    // Pads to decimals + 1 digits so there is always a digit before the point: "5" with 2 decimals
    // becomes "005" and then 0.05.
    if (int(scaled.size()) < decimals + 1)
        scaled.insert(0, std::size_t(decimals + 1) - scaled.size(), '0');
    if (decimals > 0)
        scaled.insert(scaled.size() - std::size_t(decimals), 1, '.');
    if (value < 0 && !isZero)
        scaled.insert(scaled.begin(), '-');
    return scaled;
}

TEST(NumberFormat, FixedDecimalsAgreeWithTheLongExpansionOverManyValues)
{
    // Fixed cases: exact halves, values stored just below a half, values at the edge of 15 and 16
    // digits, the extremes of the double range and the smallest subnormal.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.125, 0.005, 1.005, 2.675, 9.995,
                                   -9.995, 999999999999999.5, 1e15, 123456789012345678.0, 1e300,
                                   -1e300, 5e-324, 1e-7, 0.049999999999999996, 1.0449999999999997,
                                   0.1 + 0.2, 4503599627370497.0, 9007199254740993.0,
                                   std::numeric_limits<double>::max(), 0.30000000000000004};
    // Amounts on the cent, half cents and mills (the .5 cases), their neighbours, large and
    // negative values, and bit patterns of every magnitude.
    for (int i = -20000; i <= 20000; i += 13) {
        // Each base value is joined by its nearest doubles on both sides, so any mistake at a
        // rounding edge shows up as a mismatch.
        for (double v : {i / 100.0, i / 200.0, i / 1000.0, i * 1.005, i * 123456.789, i / 3.0})
            values.insert(values.end(), {v, std::nextafter(v, 1e308), std::nextafter(v, -1e308)});
    }
    // Shift-and-xor steps walk through 64-bit patterns that are read both as raw doubles of any
    // magnitude and, after dropping the low 20 bits, as integers divided by 1000.
    std::uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // Patterns that decode as NaN or infinity are skipped, since ReferenceFixed hands those
        // straight back to FormatFixed.
        if (std::isfinite(v))
            values.push_back(v);
        values.push_back(double(std::int64_t(bits >> 20)) / 1000.0);
    }
    int mismatches = 0;
    for (double v : values)
        for (int decimals : {0, 1, 2, 3, 4, 6, 8, 15, 20}) {
            const std::string got = FormatFixed(v, decimals).toStdString();
            const std::string want = ReferenceFixed(v, decimals);
            // Only the first ten differences are printed, to keep the output short, but all of
            // them are counted.
            if (got != want && ++mismatches <= 10)
                ADD_FAILURE() << std::setprecision(17) << v << " with " << decimals << " decimals: " << got
                              << " instead of " << want;
        }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
