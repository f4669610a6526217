/*
 * Turns the condition builder's rows into SQL condition text and into a readable listing, and
 * checks values before they are taken. Rows alternate between condition and relation.
 * DeleteLogicRow keeps that alternation by removing a relation together with its condition, and
 * DescribeRows relies on it. BuildWhereText finds each condition's field by display name and
 * builds its column from the table prefixes and field map. It then writes either a list form (= or
 * Between, joined by Or) or a single operator chosen by the operator's position in FactorTexts.
 */
#include "grids/ConditionText.h"

#include "shell/global.h"

TLogicRow TLogicRow::Condition(const QString& Caption, const QString& Factor, const QString& Value)
{
    return TLogicRow{Caption, Factor, Value, QString(), ConditionImage};
}

TLogicRow TLogicRow::Link(const QString& Relation)
{
    return TLogicRow{QString(), QString(), QString(), Relation, RelationImage};
}

int FindCondition(const TLogicRows& Rows, const QString& Caption, const QString& Factor,
                  const QString& Value)
{
    for (int i = 0; i < Rows.size(); ++i) {
        const TLogicRow& r = Rows[i];
        if (!r.IsRelation() && r.Caption == Caption && r.Factor == Factor && r.Value == Value)
            return i;
    }
    return -1;
}

void DeleteLogicRow(TLogicRows& Rows, int Index)
{
    if (Index < 0 || Index >= Rows.size())
        return;
    // Example with rows [A, 并且, B, 或者, C]: deleting B (index 2) removes 1 and 2, leaving [A, 或者,
    // C]; deleting A (0) removes 0 and 1; deleting a trailing relation removes only itself; a lone
    // condition goes alone.
    int first = Index;
    int count = 1;
    if (Rows[Index].IsRelation()) {
        if (Index + 1 < Rows.size())
            count = 2;
    } else if (Index > 0 && Rows[Index - 1].IsRelation()) {
        first = Index - 1;
        count = 2;
    } else if (Index + 1 < Rows.size() && Rows[Index + 1].IsRelation()) {
        count = 2;
    }
    Rows.remove(first, count);
}

const QStringList& FactorTexts()
{
    // The order matters: positions 0 to 5 map to the comparison operators in SingleCondition, and
    // 6 to 8 map to its LIKE forms.
    static const QStringList texts = {
        QStringLiteral("等于"),     QStringLiteral("大于"),     QStringLiteral("大于等于"),
        QStringLiteral("小于"),     QStringLiteral("小于等于"), QStringLiteral("不等于"),
        QStringLiteral("部分等于"), QStringLiteral("部分不等于"), QStringLiteral("左等于")};
    return texts;
}

int FieldIndexOfDisplayName(const TQueryFields& Fields, const QString& DisplayName)
{
    for (int i = 0; i < Fields.size(); ++i)
        if (Fields[i].DisplayName == DisplayName)
            return i;
    // Returning 0 makes an unknown display name fall back to the first field; BuildWhereText calls
    // this only after checking that the list is not empty.
    return 0;
}

bool IsListValue(const QString& Value)
{
    return Value.contains(QLatin1Char(';')) || Value.contains(QLatin1Char('|'));
}

QStringList ListItems(const QString& Value)
{
    QString s = Value;
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

namespace {

// The two bounds of an item "a|b"; empty when the item is not such a pair.
QStringList RangeParts(const QString& Item)
{
    const QStringList parts = Item.split(QLatin1Char('|'));
    // An item with more than one "|", such as "1|2|3", is not a pair and is used whole as one
    // equality value.
    return parts.size() == 2 ? parts : QStringList();
}

// A value as SQL data: a checked number stands bare in a number comparison, anything else
// is a quoted string.
QString ValueText(const QString& Value, bool Bare)
{
    return Bare && IsFloat(Value) ? Value : QuotedStr(Value);
}

QString ColumnOf(const TQueryField& Field, const QString& TablePrefixes, const QStringList& FieldMap)
{
    QString prefix = GetField(TablePrefixes, QLatin1Char(','), Field.Tag);
    // When the Tag's alias is blank, TablePrefixes itself is used if it is a single non-blank
    // alias without a comma, so one alias serves every field.
    if (prefix.trimmed().isEmpty() && !TablePrefixes.trimmed().isEmpty()
        && !TablePrefixes.contains(QLatin1Char(',')))
        prefix = TablePrefixes;

    QString name = Field.FieldName;
    const QString lowerName = name.toLower();
    for (const QString& entry : FieldMap) {
        const QString lower = entry.toLower();
        const int eq = lower.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The first entry whose lowercased left side contains the lowercased field name supplies
        // the column, taken from the lowercased text after its first '='.
        if (lower.left(eq).contains(lowerName)) {
            name = lower.mid(eq + 1);
            break;
        }
    }
    return prefix.trimmed().isEmpty() ? name : prefix + QLatin1Char('.') + name;
}

QString ListCondition(const QString& Column, const QString& Value)
{
    QStringList parts;
    for (const QString& item : ListItems(Value)) {
        const QStringList range = RangeParts(item);
        if (range.isEmpty())
            parts << Column + QStringLiteral(" = ") + QuotedStr(item);
        else
            parts << Column + QStringLiteral(" Between ") + QuotedStr(range[0]) + QStringLiteral(" And ")
                         + QuotedStr(range[1]);
    }
    // When no item remains, as for ";", the group still holds one comparison with an empty string,
    // so the parentheses never stand empty.
    if (parts.isEmpty())
        parts << Column + QStringLiteral(" = ''");
    // Example: column c and value "1;2|5" give "( c = '1' Or c Between '2' And '5' )".
    return QStringLiteral("( ") + parts.join(QStringLiteral(" Or ")) + QStringLiteral(" )");
}

QString SingleCondition(const QString& Column, int Factor, const QString& Value, bool IsString)
{
    static const char* const ops[] = {" = ", " > ", " >= ", " < ", " <= ", " <> "};
    QString cond;
    switch (Factor) {
    case 6:
        cond = Column + QStringLiteral(" LIKE '%") + SqlEscape(Value) + QStringLiteral("%'");
        break;
    case 7:
        cond = Column + QStringLiteral(" NOT LIKE '%") + SqlEscape(Value) + QStringLiteral("%'");
        break;
    case 8:
        cond = Column + QStringLiteral(" LIKE '") + SqlEscape(Value) + QStringLiteral("%'");
        break;
    default: {
        // An operator text that is not in the list is taken as equality.
        const int op = Factor >= 0 && Factor <= 5 ? Factor : 0;
        cond = Column + QLatin1String(ops[op]) + ValueText(Value, !IsString);
        break;
    }
    }
    return QStringLiteral("( ") + cond + QStringLiteral(" )");
}

} // namespace

QString CheckConditionValue(const TQueryField& Field, const QString& Value)
{
    // A NUL would end the text short on its way to the database.
    if (Value.contains(QChar(0)))
        return QStringLiteral("“%1”的值不能含有空字符(NUL)").arg(Field.DisplayName);
    if (Field.IsString)
        return QString();
    QStringList numbers;
    if (IsListValue(Value)) {
        for (const QString& item : ListItems(Value)) {
            const QStringList range = RangeParts(item);
            // Both bounds of a range are checked: "1;3|x" yields 1, 3 and x, and the value is
            // refused with x named.
            numbers << (range.isEmpty() ? QStringList{item} : range);
        }
    } else {
        numbers << Value;
    }
    for (const QString& n : numbers)
        if (!IsFloat(n))
            return QStringLiteral("“%1”的值必须是数字：%2").arg(Field.DisplayName, n);
    return QString();
}

QString CheckLikeValue(const TQueryField& Field, const QString& Factor, const QString& Value)
{
    const int factor = FactorTexts().indexOf(Factor);
    // Unknown operators (index -1) and the six comparisons pass. List values pass too, because
    // ListCondition writes them with = and Between, not LIKE.
    if (factor < 6 || IsListValue(Value) || Value.size() <= MaxLikeValueLength)
        return QString();
    return QStringLiteral("“%1”%2的值最多%3个字符").arg(Field.DisplayName, Factor).arg(MaxLikeValueLength);
}

QString BuildWhereText(const TLogicRows& Rows, const TQueryFields& Fields,
                       const QString& TablePrefixes, const QStringList& FieldMap)
{
    QString text;
    for (const TLogicRow& row : Rows) {
        if (row.IsRelation()) {
            // Any relation other than 并且 is written as OR.
            text += row.Relation == RelationAnd ? QStringLiteral(" And ") : QStringLiteral(" OR ");
            continue;
        }
        if (Fields.isEmpty())
            continue;
        const TQueryField& field = Fields[FieldIndexOfDisplayName(Fields, row.Caption)];
        const QString column = ColumnOf(field, TablePrefixes, FieldMap);
        if (IsListValue(row.Value))
            text += ListCondition(column, row.Value);
        else
            text += SingleCondition(column, FactorTexts().indexOf(row.Factor), row.Value, field.IsString);
    }
    return text;
}

namespace {

QString DescribeRows(const TLogicRows& Rows)
{
    QString text;
    for (int i = 0; i < Rows.size(); ++i) {
        const TLogicRow& row = Rows[i];
        // Position, not row kind, decides the format. Even rows print as conditions ("    字段:等于5")
        // and odd rows as a relation plus a line break, which holds only while rows alternate.
        if (i % 2 == 0)
            text += QStringLiteral("    ") + row.Caption + QLatin1Char(':') + row.Factor + row.Value;
        else
            text += row.Relation + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

QString DescribeConditionRows(const TLogicRows& QueryRows, const TLogicRows& FilterRows,
                              const QString& Extra)
{
    QString text;
    if (!QueryRows.isEmpty()) {
        text += QStringLiteral("查询条件:\r\n");
        if (!Extra.isEmpty())
            text += QStringLiteral("    ") + Extra + RelationAnd + QStringLiteral("\r\n");
        text += DescribeRows(QueryRows) + QStringLiteral("\r\n");
    } else if (!Extra.isEmpty()) {
        text += QStringLiteral("查询条件:\r\n    ") + Extra + QStringLiteral("\r\n");
    }
    if (!FilterRows.isEmpty())
        text += QStringLiteral("过滤条件:\r\n") + DescribeRows(FilterRows);
    return text;
}
