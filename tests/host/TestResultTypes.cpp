// Result columns typed from the statement: an empty and a full result give the same fields; the
// native round() gives what SQLite's own does.
#include "host/CoorDispHost.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

using namespace quarnhost;

namespace {

struct TTypedCase {
    const char* Sql; // %1: the condition
    std::vector<TFieldType> Types;
};

const TTypedCase kTyped[] = {
    {"select sum(f_dhsl) f_a,f_dhsl*2 f_b,count(*) f_c,0.5 f_d,0 f_e,'' f_f,max(f_spbm) f_g,"
     "sum(f_dnxh) f_h from tbspddcb where %1 group by f_spbm",
     {ftFloat, ftFloat, ftInteger, ftFloat, ftInteger, ftString, ftString, ftInteger}},
    {"select case f_zpbz when '1' then '是' else '否' end f_a,isnull(f_dhsl,0) f_b,"
     "cast(f_dnxh as real) f_c,f_spbm||f_djh f_d,len(f_spbm) f_e,round(f_dhsl,3) f_f,"
     "(select max(f_dwbl) from tbsptm t where t.f_spbm=cb.f_spbm) f_g,-1 f_h,null f_i,"
     "case when f_dhsl>0 then f_dhsl else 0 end f_j,f_dnxh*2+1 f_k,"
     "sum(case f_dnxh when 1 then 0 else floor(cast(f_dhsl/2 as int)) end) f_l from tbspddcb cb where %1 "
     "group by f_djh,f_dnxh",
     {ftString, ftFloat, ftFloat, ftString, ftInteger, ftFloat, ftFloat, ftInteger, ftString, ftFloat,
      ftInteger, ftInteger}},
    // Through a derived table: its list stands for the "*", its names for the outer columns.
    {"select * from (select f_dhsl*2 f_a,'' f_b,f_dnxh from tbspddcb where %1) s",
     {ftFloat, ftString, ftInteger}},
    {"select f_a,sum(f_b) f_b,s.f_c from (select '0' f_a,f_dhsl f_b,0.00 f_c from tbspddcb where %1) s "
     "group by f_a,s.f_c",
     {ftString, ftFloat, ftFloat}},
    // Numbers in every form, a literal with a quote in it, quoted names, a comment: read by the
    // host's one tokenizer.
    {"select 1.5e+3 f_a,.5 f_b,1e3 f_c,7 f_d,'it''s' f_e,\"f_dnxh\" f_f,[f_dhsl] f_g,`f_spbm` f_h /* c */ "
     "from tbspddcb where %1",
     {ftFloat, ftFloat, ftFloat, ftInteger, ftString, ftInteger, ftFloat, ftString}},
};

TEST(HostResultTypes, EmptyAndFullResultsGiveTheSameFieldTypes)
{
    QTemporaryDir dir;
    THostOptions o;
    o.DatabasePath = dir.filePath("t.db");
    TCoorDispHost::CreateDemoDatabase(o.DatabasePath, TDemoOptions{});
    auto host = TCoorDispHost::Create(o);
    for (const TTypedCase& t : kTyped) {
        for (const char* cond : {"1=1", "1=0"}) {
            const QString sql = QString::fromUtf8(t.Sql).arg(QLatin1String(cond));
            QVariant data;
            ASSERT_TRUE(host->OpenQuery(sql, data)) << data.toStringList().join('|').toStdString();
            const TPacketData p = DecodeDataPacket(data.toByteArray());
            EXPECT_EQ(p.Rows.isEmpty(), QLatin1String(cond) == QLatin1String("1=0")) << t.Sql;
            ASSERT_EQ(p.Fields.size(), qsizetype(t.Types.size())) << t.Sql;
            for (size_t i = 0; i < t.Types.size(); ++i)
                EXPECT_EQ(p.Fields[i].DataType, t.Types[i]) << t.Sql << " " << cond << " column " << i;
        }
    }
    // Text in a column typed as a number turns the column into text, values kept.
    QVariant data;
    ASSERT_TRUE(host->OpenQuery("select f_dnxh from tbspddcb union all select 'x' order by 1", data));
    const TPacketData p = DecodeDataPacket(data.toByteArray());
    EXPECT_EQ(p.Fields[0].DataType, ftString);
    EXPECT_EQ(p.Rows.first().first().toString(), "0");
    EXPECT_EQ(p.Rows.last().first().toString(), "x");
}

TEST(HostResultTypes, KeptStatementsFollowTheSchema)
{
    QTemporaryDir dir;
    THostOptions o;
    o.DatabasePath = dir.filePath("k.db");
    auto host = TCoorDispHost::Create(o);
    host->Db().Exec("create table tbk(f_a text); insert into tbk values('1')");
    auto fields = [&] {
        QVariant data;
        EXPECT_TRUE(host->OpenQuery("select * from tbk", data)) << data.toStringList().join('|').toStdString();
        return DecodeDataPacket(data.toByteArray()).Fields;
    };
    ASSERT_EQ(fields().size(), 1);
    host->Db().Exec("alter table tbk add column f_b real");
    const auto after = fields();
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[1].Name, "f_b");
    EXPECT_EQ(after[1].DataType, ftFloat);
    // Types that change with the same number of columns, also through another table.
    host->Db().Exec("create table tbo(f_c integer); insert into tbo values(3)");
    auto type = [&](const char* sql) {
        QVariant data;
        EXPECT_TRUE(host->OpenQuery(QString::fromUtf8(sql), data)) << sql;
        return DecodeDataPacket(data.toByteArray()).Fields.value(0).DataType;
    };
    const char* const typedByOther = "select (select max(f_c) from tbo) + 1 m from tbk";
    EXPECT_EQ(type("select f_a from tbk where f_a='1'"), ftString);
    EXPECT_EQ(type(typedByOther), ftInteger);
    host->Db().Exec("drop table tbk; create table tbk(f_a real, f_b text); insert into tbk values(1,'x');"
                    "drop table tbo; create table tbo(f_c real); insert into tbo values(3)");
    EXPECT_EQ(type("select f_a from tbk where f_a='1'"), ftFloat);
    EXPECT_EQ(type(typedByOther), ftFloat);
    // A refused text is not kept: it is refused again.
    for (int i = 0; i < 2; ++i) {
        QVariant data;
        EXPECT_FALSE(host->OpenQuery("delete from tbk", data));
    }
    EXPECT_EQ(host->Db().Scalar("select count(*) from tbk").toInt(), 1);
}

// One kept statement run with other literals: each run has its own rows, also where a column is
// typed by its values (text in one run, numbers in the next).
TEST(HostResultTypes, KeptStatementsGiveEachRunItsOwnRows)
{
    QTemporaryDir dir;
    THostOptions o;
    o.DatabasePath = dir.filePath("r.db");
    auto host = TCoorDispHost::Create(o);
    host->Db().Exec("create table tbr(f_a integer, f_b); "
                    "insert into tbr values(1,'x'),(2,2.5),(3,null),(4,7)");
    auto rows = [&](int from) {
        QVariant data;
        EXPECT_TRUE(host->OpenQuery(QStringLiteral("select f_a,f_b from tbr where f_a>=%1").arg(from), data));
        const TPacketData p = DecodeDataPacket(data.toByteArray());
        QStringList out{QString::number(p.Fields.value(1).DataType)};
        for (const QVariantList& r : p.Rows)
            out << r.value(0).toString() + ":" + r.value(1).toString();
        return out.join(' ');
    };
    const QString all = QString::number(ftString) + " 1:x 2:2.5 3: 4:7";
    EXPECT_EQ(rows(1), all);
    EXPECT_EQ(rows(2), QString::number(ftFloat) + " 2:2.5 3: 4:7");
    EXPECT_EQ(rows(4), QString::number(ftInteger) + " 4:7");
    EXPECT_EQ(rows(9), QString::number(ftString));
    EXPECT_EQ(rows(1), all);
    // More statements than the host keeps: those it let go of are found and read anew.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 140; ++k) {
            QVariant data;
            ASSERT_TRUE(host->OpenQuery(QStringLiteral("select f_a /* %1 */ from tbr where f_a>=%2")
                                            .arg(k).arg(k % 5 + round), data));
            EXPECT_EQ(DecodeDataPacket(data.toByteArray()).Rows.size(), std::clamp(5 - k % 5 - round, 0, 4)) << k;
        }
    EXPECT_EQ(rows(2), QString::number(ftFloat) + " 2:2.5 3: 4:7");
}

TEST(HostResultTypes, NativeRoundGivesWhatSqliteGives)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "select round(?1,?2)", -1, &st, nullptr), SQLITE_OK);
    auto builtIn = [&](double x, int n) {
        sqlite3_reset(st);
        sqlite3_bind_double(st, 1, x);
        sqlite3_bind_int(st, 2, n);
        sqlite3_step(st);
        return sqlite3_column_double(st, 0);
    };
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int> digits(0, 6);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    int mismatches = 0;
    for (int k = 0; k < 150000 && mismatches < 5; ++k) {
        // Halves at the cut, decimals of every length, and plain doubles.
        const int n = digits(rng);
        double x = k % 3 == 0 ? (k / 3 + 0.5) / std::pow(10.0, n)
                 : k % 3 == 1 ? double(k) / std::pow(10.0, k % 7) - 500
                              : any(rng) / std::pow(10.0, n);
        if (k % 5 == 0)
            x = -x;
        const double want = builtIn(x, n), got = RoundAsSqlite(x, n);
        if (std::memcmp(&want, &got, sizeof want) != 0) {
            ++mismatches;
            ADD_FAILURE() << "round(" << x << "," << n << "): " << want << " != " << got;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

} // namespace
