#pragma once
// The condition builder's rows and the texts made from them: the WHERE/filter text, the
// readable listing for printing, and the value checks done before a condition is taken.

#include <QList>
#include <QString>
#include <QStringList>

// One row of the condition list: a condition (field, operator, value) or the relation
// ("并且"/"或者") that joins the conditions around it.
struct TLogicRow {
    static constexpr int ConditionImage = 28;
    static constexpr int RelationImage = 29;

    QString Caption;   // display name of the field; '' for a relation row
    QString Factor;    // operator text; '' for a relation row
    QString Value;     // the value as typed; '' for a relation row
    QString Relation;  // "并且"/"或者" for a relation row, '' otherwise
    int ImageIndex = ConditionImage;

    bool IsRelation() const { return ImageIndex == RelationImage; }
    bool operator==(const TLogicRow&) const = default;

    static TLogicRow Condition(const QString& Caption, const QString& Factor, const QString& Value);
    static TLogicRow Link(const QString& Relation);
};
using TLogicRows = QList<TLogicRow>;

// Index of the condition row with that field, operator and value; -1 when there is none.
int FindCondition(const TLogicRows& Rows, const QString& Caption, const QString& Factor,
                  const QString& Value);

// Deletes a row together with the relation that ties it to the list: a relation row with the
// condition after it; a condition with the relation before it (the first one: after it).
void DeleteLogicRow(TLogicRows& Rows, int Index);

// What the builder needs to know of a dataset field.
struct TQueryField {
    QString FieldName;
    QString DisplayName;
    int Tag = 0;
    bool IsString = true;
    bool Visible = true;
};
using TQueryFields = QList<TQueryField>;

inline const QString RelationAnd = QStringLiteral("并且");
inline const QString RelationOr = QStringLiteral("或者");

// The operators in the order of the operator box; the position decides the SQL operator.
const QStringList& FactorTexts();

// Index of the first field with that display name, 0 when none has it.
int FieldIndexOfDisplayName(const TQueryFields& Fields, const QString& DisplayName);

// True when the value is a list of items (it holds ";" or "|").
bool IsListValue(const QString& Value);

// The items of a list value: split at "," and ";", empty pieces dropped.
QStringList ListItems(const QString& Value);

// Checks a value before it is taken for the field: '' when it is fine, otherwise the message
// to show. A field that is not text takes numbers only (every item of a list, too); no value
// may hold a NUL character.
QString CheckConditionValue(const TQueryField& Field, const QString& Value);

// The longest value a LIKE operator (部分等于, 部分不等于, 左等于) takes into a query: the host's
// LIKE refuses patterns over 50,000 bytes, and 16,000 characters stay below that in UTF-8.
inline constexpr int MaxLikeValueLength = 16000;

// Checks the length of a value that a query's LIKE operator takes: '' when it is fine (also for
// the other operators and for list values), otherwise the message to show.
QString CheckLikeValue(const TQueryField& Field, const QString& Factor, const QString& Value);

// The condition text of the rows, relations as " And " / " OR ". TablePrefixes: the comma
// separated table aliases that a field's Tag selects (1-based); FieldMap: "name:=expression"
// entries. Every value goes into the text as quoted data or as a checked number.
QString BuildWhereText(const TLogicRows& Rows, const TQueryFields& Fields,
                       const QString& TablePrefixes, const QStringList& FieldMap);

// The readable listing of kept query and filter rows (for printing with a result).
QString DescribeConditionRows(const TLogicRows& QueryRows, const TLogicRows& FilterRows,
                              const QString& Extra);
