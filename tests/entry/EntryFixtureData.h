#pragma once
#include <QString>

namespace quarnhost {
class TSqliteDb;
}

// Creates the schema and fills it; Today is the host clock's date yyyymmdd; templates of
// "直配订单" from TemplateDir when it is not empty.
void FillEntryFixture(quarnhost::TSqliteDb& db, const QString& Today, const QString& TemplateDir = {});
