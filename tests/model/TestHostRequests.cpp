/*
 * Checks the tab-separated parameter texts built for each host request, and the readers that turn
 * host replies into values. A THostParams is either Ok with a QString value or refused with an
 * error text and an invalid value. The builders refuse any field that holds a tab or a line break,
 * and the load-goods condition quotes the department. The reply readers report through an out flag
 * whether the reply could be read. ReadJxcFigures returns false and leaves its target unchanged
 * when it cannot read all three figures.
 */
#include "model/UnitHostRequests.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each case pairs a label with the built params and the exact text expected from them.
struct TRequestCase {
    const char* Name;
    THostParams Params;
    const char* Expected;
};

TEST(HostRequests, ParamsTexts)
{
    // The second value is Dwbl, since the fraction case prints 0.5 where 12 stood. The third is
    // Phhs and the fifth is Scrq, as the batch-line cases show.
    TJxcLine Line{"000123", 12, 0, "P01", "20240105", "Z9"};
    TJxcLine BatchLine = Line;
    BatchLine.Phhs = 1;
    BatchLine.Scrq.clear();
    TJxcLine Fraction = Line;
    Fraction.Dwbl = 0.5;

    // Most request texts carry a fixed 2 as their third field, after the period and department.
    const TRequestCase Cases[] = {
        {"new bill no", NewBillNoParams("202401", "0101"), "202401\t0101\t2"},
        // Terminate/suspend screen, no ordering-department filter, state 1.
        {"first bill", FirstLastBillParams("202401", "", "1"), "202401\t\t2\t1"},
        // Viewer's state list on "中止".
        {"last bill", FirstLastBillParams("202401", "01", "3"), "202401\t01\t2\t3"},
        {"prior bill", PriorNextBillParams("202401", "", "000000000123", "0"),
         "202401\t\t2\t000000000123\t0"},
        {"load bill", LoadBillParams("202401", "", "000000000123", false),
         "202401\t\t2\t000000000123"},
        {"load bill aux", LoadBillParams("202401", "", "000000000123", true),
         "202401\t\t2\t000000000123\t0\t0\t1"},
        {"load bill modify", LoadBillModifyParams("202401", "", "000000000123", "1", "0", false),
         "202401\t\t2\t000000000123\t1\t0"},
        {"load bill modify aux",
         LoadBillModifyParams("202401", "", "000000000123", "0", "0", true),
         "202401\t\t2\t000000000123\t0\t0\t1"},
        {"jxc plain", JxcListParams("202401", Line, "0101", "20240101", "20240108", false, false),
         "202401\t000123\t12\t0101\t20240101\t20240108"},
        {"jxc fraction",
         JxcListParams("202401", Fraction, "0101", "20240101", "20240108", false, false),
         "202401\t000123\t0.5\t0101\t20240101\t20240108"},
        {"jxc sub-code",
         JxcListParams("202401", Line, "0101", "20240101", "20240108", true, false),
         "202401\t000123\t12\t0101\t20240101\t20240108\t0\t1\tP01\t20240105\tZ9\t"},
        {"jxc batch line incomplete",
         JxcListParams("202401", BatchLine, "0101", "20240101", "20240108", true, true),
         "202401\t000123\t12\t0101\t20240101\t20240108"},
        {"jxc batch line incomplete, batch accounting off",
         JxcListParams("202401", BatchLine, "0101", "20240101", "20240108", true, false),
         "202401\t000123\t12\t0101\t20240101\t20240108\t0\t1\tP01\t\tZ9\t"},
        {"stock rates", StockRatesParams("202401", "0101", "000123", "1", "0", "", "", ""),
         "202401\t0101\t000123\t2\t1\t0\t0\t0\t0\t0\t1\t\t\t\t"},
        {"query screen", QueryScreenOpenParams("202401"), "202401"},
        {"find bill", FindBillParams("202401", "", "000000000007", "2"),
         "202401\t\t2\t000000000007\t2"},
        {"find bill modify", FindBillModifyParams("202401", "", "000000000007"),
         "202401\t\t2\t000000000007"},
        {"supplier goods", SupplierGoodsParams("202401", "000123", "S01", "0101"),
         "202401\t000123\tS01\t0101"},
        {"save new bill", SaveNewBillParams(), "2\t0"},
        {"delete bill", DeleteBillParams("", "000000000007"), "\t2\t000000000007"},
        {"confirm", BillActionParams("01", "000000000007", "0001", "张三"),
         "01\t2\t000000000007\t0001\t张三"},
        {"suspend", SuspendBillParams("01", "000000000007", "0001", "张三", "成批中止"),
         "01\t2\t000000000007\t0001\t张三\t成批中止"},
        {"load goods",
         LoadGoodsParams("20240109", "010203", "2222", "S01", "0001", "0", "1", "0"),
         "2\t20240109\t(f_bmbm='01')\tS01\t\t0001\t1\t0\t1\t1\t0"},
        {"load goods short code", LoadGoodsParams("20240109", "0", "3", "S01", "0001", "1", "0",
                                                  "0"),
         "2\t20240109\t(f_bmbm='0')\tS01\t\t0001\t1\t1\t1\t0\t0"},
    };
    for (const TRequestCase& C : Cases) {
        // ASSERT stops the case on a refused build, before Value and ToString are read.
        ASSERT_TRUE(C.Params.Ok()) << C.Name << ": " << C.Params.Error().toStdString();
        EXPECT_EQ(C.Params.Value().typeId(), QMetaType::QString) << C.Name;
        EXPECT_EQ(C.Params.ToString(), QString::fromUtf8(C.Expected)) << C.Name;
    }
}

TEST(HostRequests, ChangedOrderIsSavedWithParamsUnassigned)
{
    const THostParams P = SaveBillParams();
    EXPECT_TRUE(P.Ok());
    // Saving a changed order is Ok but assigns no value at all, unlike every other builder.
    EXPECT_FALSE(P.Value().isValid());
}

TEST(HostRequests, FieldHoldingTabOrLineBreakIsRefused)
{
    const THostParams Cases[] = {
        SuspendBillParams("01", "000000000007", "0001", "张三", "缺货\t暂停"),
        SuspendBillParams("01", "000000000007", "0001", "张三", "第一行\r\n第二行"),
        FindBillParams("202401", "", "0000\n7", "0"),
        SupplierGoodsParams("202401", "000123\r", "S01", "0101"),
    };
    // A tab, a CR or an LF in any field refuses the whole request, with a non-empty error and an
    // invalid value.
    for (const THostParams& P : Cases) {
        EXPECT_FALSE(P.Ok());
        EXPECT_FALSE(P.Error().isEmpty());
        EXPECT_FALSE(P.Value().isValid());
    }
    // The error text carries a label for the offending field, and this is checked for the note
    // case and the bill-number case.
    EXPECT_TRUE(Cases[0].Error().contains("中止备注"));
    EXPECT_TRUE(Cases[2].Error().contains("单据号"));
}

TEST(HostRequests, LoadGoodsConditionIsQuotedAndNeedsAStructureDigit)
{
    const THostParams Quoted = LoadGoodsParams("20240109", "0'1", "3", "S", "0001", "0", "0", "0");
    ASSERT_TRUE(Quoted.Ok());
    // The department inside the condition is SQL-escaped, so "0'1" becomes '0''1'.
    EXPECT_TRUE(Quoted.ToString().contains("(f_bmbm='0''1')"));
    // The structure must begin with a digit, so an empty structure or "x2" refuses the request.
    EXPECT_FALSE(LoadGoodsParams("20240109", "0101", "", "S", "0001", "0", "0", "0").Ok());
    EXPECT_FALSE(LoadGoodsParams("20240109", "0101", "x2", "S", "0001", "0", "0", "0").Ok());
}

TEST(HostRequests, BillNoReply)
{
    struct TCase {
        QVariant Data;
        qint64 Value;
        bool Ok;
    };
    // Digit strings and whole numbers are accepted, leading zeros are dropped, and a double counts
    // only when it is whole (42.0 but not 1.5). Unreadable input gives 0 with the flag cleared.
    const TCase Cases[] = {
        {QVariant("000000000123"), 123, true}, {QVariant(0), 0, true},
        {QVariant("0"), 0, true},              {QVariant(202401000001LL), 202401000001LL, true},
        {QVariant(42.0), 42, true},            {QVariant("12a"), 0, false},
        {QVariant(), 0, false},                {QVariant(""), 0, false},
        {QVariant(1.5), 0, false},
    };
    for (const TCase& C : Cases) {
        // The flag starts as the opposite of the expected value, which proves the reader writes it
        // on every path.
        bool Ok = !C.Ok;
        EXPECT_EQ(ReplyBillNo(C.Data, &Ok), C.Value) << C.Data.toString().toStdString();
        EXPECT_EQ(Ok, C.Ok) << C.Data.toString().toStdString();
    }
}

TEST(HostRequests, BooleanReply)
{
    struct TCase {
        QVariant Data;
        bool Value;
        bool Ok;
    };
    // Booleans, the integers 0 and 1, the strings "1" and "0", and the words in the spellings
    // shown are accepted. Other text and a null variant are not.
    const TCase Cases[] = {
        {QVariant(true), true, true},  {QVariant(false), false, true}, {QVariant(1), true, true},
        {QVariant(0), false, true},    {QVariant("True"), true, true}, {QVariant("false"), false, true},
        {QVariant("1"), true, true},   {QVariant("0"), false, true},   {QVariant("x"), false, false},
        {QVariant(), false, false},
        // Not a number is no answer.
        {QVariant("nan"), false, false}, {QVariant("-inf"), false, false},
        {QVariant(qQNaN()), false, false}, {QVariant(qInf()), false, false},
    };
    for (const TCase& C : Cases) {
        bool Ok = !C.Ok;
        EXPECT_EQ(ReplyBoolean(C.Data, &Ok), C.Value) << C.Data.toString().toStdString();
        EXPECT_EQ(Ok, C.Ok) << C.Data.toString().toStdString();
    }
}

TEST(HostRequests, PacketReply)
{
    // A packet read from a byte array and one read from a string give the same text, and a null
    // variant gives empty.
    EXPECT_EQ(ReplyPacket(QVariant(QByteArray("<DATAPACKET/>"))), "<DATAPACKET/>");
    EXPECT_EQ(ReplyPacket(QVariant(QString("<DATAPACKET/>"))), "<DATAPACKET/>");
    EXPECT_TRUE(ReplyPacket(QVariant()).isEmpty());
}

TEST(HostRequests, JxcFiguresFromParams)
{
    TJxcFigures F;
    // The three tab-separated numbers fill Opening, DailyAverage and Stock, in that order.
    ASSERT_TRUE(ReadJxcFigures(QVariant("10\t2.5\t-3"), F));
    EXPECT_EQ(F.Opening, 10);
    EXPECT_EQ(F.DailyAverage, 2.5);
    EXPECT_EQ(F.Stock, -3);
    TJxcFigures Kept{1, 2, 3};
    // Too few fields, a non-number, NaN, infinity, an overflowing value and a null variant all
    // fail. After these failures Kept still holds its earlier figures.
    EXPECT_FALSE(ReadJxcFigures(QVariant("10\t2.5"), Kept));
    EXPECT_FALSE(ReadJxcFigures(QVariant("10\tx\t1"), Kept));
    EXPECT_FALSE(ReadJxcFigures(QVariant("nan\t2.5\t1"), Kept));
    EXPECT_FALSE(ReadJxcFigures(QVariant("10\tinf\t1"), Kept));
    EXPECT_FALSE(ReadJxcFigures(QVariant("10\t2.5\t1e309"), Kept));
    EXPECT_FALSE(ReadJxcFigures(QVariant(), Kept));
    EXPECT_EQ(Kept.Stock, 3);
}

} // namespace
