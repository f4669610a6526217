/*
 * Checks TryStrToInt64 at both ends of the 64-bit range, reading each case's ok flag and, when it
 * succeeds, its value. Hexadecimal is accepted with a "$" or "0x" prefix and is read as a 64-bit
 * pattern, so "$FFFFFFFFFFFFFFFF" is -1. Leading spaces are allowed, while trailing spaces, bare
 * signs and empty text fail.
 */
#include "platform/data/StrToInt.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(StrToInt, DecimalAndHexAtTheEdgesOf64Bits)
{
    constexpr qint64 Min = std::numeric_limits<qint64>::min();
    constexpr qint64 Max = std::numeric_limits<qint64>::max();
    const struct {
        const char* Text;
        bool Ok;
        qint64 Value;
    } Cases[] = {
        {"  42", true, 42},
        {"+7", true, 7},
        {"-9223372036854775808", true, Min},
        {"9223372036854775807", true, Max},
        {"9223372036854775808", false, 0},
        {"$7FFFFFFFFFFFFFFF", true, Max},
        {"$8000000000000000", true, Min},
        // The lowest value negated stays the lowest value (no signed overflow on the way).
        {"-$8000000000000000", true, Min},
        {"-0x1", true, -1},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$10000000000000000", false, 0},
        {"12 ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"", false, 0},
    };
    // The value is only checked when the conversion reports success; on failure V is left
    // unchecked.
    for (const auto& C : Cases) {
        qint64 V = 0;
        EXPECT_EQ(TryStrToInt64(QString::fromLatin1(C.Text), V), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(V, C.Value) << C.Text;
        }
    }
}

} // namespace
