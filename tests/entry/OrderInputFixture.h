#pragma once
// The load-in and the import on the SQLite host over the shared fixture database, in the dialect
// given as the test parameter. The database is each test's own copy, so a test may change rows.
#include "core/UnitQuarnClass.h"
#include "entry/UnitGoodsLoadIn.h"
#include "host/CoorDispHost.h"
#include "support/QtPrinters.h"
#include "support/fixture/HostFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TOrderInputTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        CreateHostFixture(Dir.filePath(QStringLiteral("fixture.db")));
        Open(QString::fromLatin1(GetParam()));
    }
    void TearDown() override { Quarn.reset(); }

    void Open(const QString& Kind)
    {
        Quarn.reset();
        quarnhost::THostOptions o;
        o.DatabasePath = Dir.filePath(QStringLiteral("fixture.db"));
        o.OperatorCode = QStringLiteral("0001");
        o.Clock = FixtureClock();
        o.DatabaseKind = Kind;
        Host = quarnhost::TCoorDispHost::Create(o);
        Quarn = std::make_unique<TQuarnClass>(Host.get(), 0);
        Context.Host = Host.get();
        Context.Quarn = Quarn.get();
    }
    void Exec(const char* Sql) { Host->Db().Exec(QString::fromUtf8(Sql)); }

    QTemporaryDir Dir;
    TComPtr<quarnhost::TCoorDispHost> Host;
    std::unique_ptr<TQuarnClass> Quarn;
    TOrderInputContext Context{nullptr, nullptr, FixtureToday, QStringLiteral("0001"),
                               QStringLiteral("0201"), QStringLiteral("01"), true};
};
