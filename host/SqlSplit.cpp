#include "host/SqlSplit.h"

#include "host/SqlTokens.h"
#include "host/SqliteDb.h"

#include <sqlite3.h>

#include <QSet>

namespace quarnhost {

namespace {

// A significant token and where it starts in the text.
struct TSig {
    TTokKind Kind;
    QString Text;
    int At;
};

// A column as a text names it: its table or derived table (empty when not named) and its name,
// both without quotes.
struct TRef {
    QString Qualifier;
    QString Name;
};

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Aggregates whose result does not hang on the order of a group's rows (the host's sums add
// exactly); min and max only with one argument, with more they are scalar functions.
const QSet<QString> kAggregates = {"count", "sum", "total", "avg"};
const QSet<QString> kMinMax = {"min", "max"};
// Functions of their arguments alone.
const QSet<QString> kScalars = {"abs",   "coalesce", "ifnull", "nullif", "iif",    "round",   "floor",
                                "ceil",  "ceiling",  "trunc",  "sign",   "length", "len",     "lower",
                                "upper", "substr",   "substring", "trim", "ltrim", "rtrim",   "replace",
                                "instr", "hex",      "typeof", "printf", "format", "char",    "unicode",
                                "quote", "min",      "max"};

class TParser {
public:
    explicit TParser(const QString& Sql)
    {
        int at = 0;
        for (TToken& t : Tokenize(Sql)) {
            const int length = int(t.Text.size());
            if (!IsBlank(t))
                FSig.push_back({t.Kind, std::move(t.Text), at});
            at += length;
        }
        std::vector<int> open;
        FMatch.assign(FSig.size(), -1);
        for (int i = 0; i < int(FSig.size()); ++i) {
            if (IsPunct(i, '(')) {
                open.push_back(i);
            } else if (IsPunct(i, ')')) {
                if (open.empty())
                    return;
                FMatch[std::size_t(open.back())] = i;
                FMatch[std::size_t(i)] = open.back();
                open.pop_back();
            }
        }
        FBalanced = open.empty();
    }

    bool Balanced() const { return FBalanced; }

    int Size() const { return int(FSig.size()); }
    const TSig& At(int i) const { return FSig[std::size_t(i)]; }
    int Match(int i) const { return FMatch[std::size_t(i)]; }
    int End(int i) const { return At(i).At + int(At(i).Text.size()); }

    bool IsPunct(int i, char c) const
    {
        return i < Size() && At(i).Kind == TTokKind::Punct && At(i).Text == QLatin1Char(c);
    }
    bool IsWord(int i, const char* word) const
    {
        return i < Size() && At(i).Kind == TTokKind::Word
            && At(i).Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsKeyword(int i) const
    {
        const QByteArray w = At(i).Text.toUtf8();
        return At(i).Kind == TTokKind::Word && sqlite3_keyword_check(w.constData(), int(w.size()));
    }
    // A name: a word that is no keyword and no number, or a quoted name.
    bool IsName(int i) const
    {
        if (i >= Size())
            return false;
        const TSig& t = At(i);
        if (t.Kind == TTokKind::Quoted)
            return true;
        return t.Kind == TTokKind::Word && !t.Text.at(0).isDigit() && !IsKeyword(i);
    }
    QString Name(int i) const
    {
        const QString& t = At(i).Text;
        return At(i).Kind == TTokKind::Quoted ? t.mid(1, t.size() - 2) : t;
    }
    // A parenthesis that opens a SELECT.
    bool OpensQuery(int i) const
    {
        return IsPunct(i, '(') && (IsWord(i + 1, "select") || IsWord(i + 1, "with") || IsWord(i + 1, "values"));
    }
    // The tokens [b, e) are one column reference: name or qualifier.name.
    std::optional<TRef> PlainRef(int b, int e) const
    {
        if (e - b == 1 && IsName(b))
            return TRef{QString(), Name(b)};
        if (e - b == 3 && IsName(b) && IsPunct(b + 1, '.') && IsName(b + 2))
            return TRef{Name(b), Name(b + 2)};
        return std::nullopt;
    }
    // [b, e) cut at its commas outside parentheses.
    std::vector<std::pair<int, int>> Commas(int b, int e) const
    {
        std::vector<std::pair<int, int>> out;
        int from = b;
        for (int i = b; i < e; ++i) {
            if (IsPunct(i, '('))
                i = Match(i);
            else if (IsPunct(i, ',')) {
                out.emplace_back(from, i);
                from = i + 1;
            }
        }
        out.emplace_back(from, e);
        return out;
    }

private:
    std::vector<TSig> FSig;
    std::vector<int> FMatch;
    bool FBalanced = false;
};

struct TItem {
    int Begin, End; // the expression, without its alias
    QString OutName;
    std::optional<TRef> Plain;
};

struct TOrderTerm {
    TRef Ref;
    bool Desc = false;
};

// One SELECT of the chain, its clauses as token ranges.
struct TLevel {
    std::vector<TItem> Items;
    int FromBegin = -1, FromEnd = -1;
    int WhereBegin = -1, WhereEnd = -1;
    std::vector<TRef> Group;
    std::vector<std::pair<int, int>> GroupTokens; // each grouping column's tokens
    int HavingBegin = -1, HavingEnd = -1;
    std::vector<TOrderTerm> Order;
};

// The SELECT of tokens [b, e); none where it is of a form the split does not take.
std::optional<TLevel> ParseLevel(const TParser& p, int b, int e)
{
    if (!p.IsWord(b, "select"))
        return std::nullopt;
    int i = b + 1;
    if (p.IsWord(i, "distinct"))
        return std::nullopt;
    if (p.IsWord(i, "all"))
        ++i;
    // The clauses at this level, where each starts.
    enum { kFrom, kWhere, kGroup, kHaving, kOrder, kClauses };
    int at[kClauses] = {-1, -1, -1, -1, -1};
    int clauseOrder[kClauses + 1];
    int clauses = 0;
    for (int k = i; k < e; ++k) {
        if (p.IsPunct(k, '(')) {
            k = p.Match(k);
            continue;
        }
        int which = -1;
        if (p.IsWord(k, "from"))
            which = kFrom;
        else if (p.IsWord(k, "where"))
            which = kWhere;
        else if (p.IsWord(k, "group") && p.IsWord(k + 1, "by"))
            which = kGroup;
        else if (p.IsWord(k, "having"))
            which = kHaving;
        else if (p.IsWord(k, "order") && p.IsWord(k + 1, "by"))
            which = kOrder;
        else if (p.IsWord(k, "limit") || p.IsWord(k, "offset") || p.IsWord(k, "union") || p.IsWord(k, "except")
                 || p.IsWord(k, "intersect") || p.IsWord(k, "window") || p.IsWord(k, "values"))
            return std::nullopt;
        if (which < 0)
            continue;
        if (at[which] >= 0 || (clauses > 0 && clauseOrder[clauses - 1] > which))
            return std::nullopt;
        at[which] = k;
        clauseOrder[clauses++] = which;
    }
    // Where a clause starting at at[c] ends: at the next clause, or the end.
    auto endOf = [&](int c) {
        for (int n = 0; n < clauses; ++n)
            if (clauseOrder[n] == c)
                return n + 1 < clauses ? at[clauseOrder[n + 1]] : e;
        return e;
    };
    if (at[kFrom] < 0 || at[kGroup] < 0)
        return std::nullopt;
    TLevel level;
    // Windows and filtered aggregates anywhere at this level, outside its subqueries.
    for (int k = i; k < e; ++k) {
        if (p.OpensQuery(k))
            k = p.Match(k);
        else if (p.IsWord(k, "over") || p.IsWord(k, "filter"))
            return std::nullopt;
    }
    for (const auto& [ib, ie] : p.Commas(i, at[kFrom])) {
        if (ie <= ib)
            return std::nullopt;
        TItem item{ib, ie, QString(), std::nullopt};
        if (p.IsPunct(ie - 1, '*'))
            return std::nullopt;
        // "expression [as] alias": the alias a name after a word, a literal or a parenthesis.
        if (ie - ib >= 2 && p.IsName(ie - 1)) {
            const TSig& prev = p.At(ie - 2);
            if (p.IsWord(ie - 2, "as")) {
                item.End = ie - 2;
                item.OutName = p.Name(ie - 1);
            } else if (prev.Kind != TTokKind::Punct || p.IsPunct(ie - 2, ')')) {
                item.End = ie - 1;
                item.OutName = p.Name(ie - 1);
            }
        }
        if (item.End <= item.Begin)
            return std::nullopt;
        item.Plain = p.PlainRef(item.Begin, item.End);
        if (item.OutName.isEmpty() && item.Plain)
            item.OutName = item.Plain->Name;
        level.Items.push_back(std::move(item));
    }
    level.FromBegin = at[kFrom] + 1;
    level.FromEnd = endOf(kFrom);
    if (at[kWhere] >= 0) {
        level.WhereBegin = at[kWhere] + 1;
        level.WhereEnd = endOf(kWhere);
    }
    for (const auto& [gb, ge] : p.Commas(at[kGroup] + 2, endOf(kGroup))) {
        const std::optional<TRef> ref = p.PlainRef(gb, ge);
        if (!ref)
            return std::nullopt;
        level.Group.push_back(*ref);
        level.GroupTokens.emplace_back(gb, ge);
    }
    if (at[kHaving] >= 0) {
        level.HavingBegin = at[kHaving] + 1;
        level.HavingEnd = endOf(kHaving);
    }
    if (at[kOrder] >= 0) {
        for (auto [ob, oe] : p.Commas(at[kOrder] + 2, endOf(kOrder))) {
            TOrderTerm term;
            if (p.IsWord(oe - 1, "asc") || p.IsWord(oe - 1, "desc")) {
                term.Desc = p.IsWord(oe - 1, "desc");
                --oe;
            }
            const std::optional<TRef> ref = p.PlainRef(ob, oe);
            if (!ref)
                return std::nullopt;
            term.Ref = *ref;
            level.Order.push_back(term);
        }
    }
    return level;
}

// Whether a column of this level's rows is one of its grouping columns. Derived: the level reads
// one derived table of that alias, whose columns it may name bare or qualified.
bool Grouped(const TLevel& level, const TRef& ref, const QString& derived)
{
    for (const TRef& g : level.Group) {
        if (!Same(g.Name, ref.Name))
            continue;
        if (!derived.isNull()) {
            if (ref.Qualifier.isEmpty() || Same(ref.Qualifier, derived))
                return true;
        } else if (ref.Qualifier.isEmpty() || Same(ref.Qualifier, g.Qualifier)) {
            return true;
        }
    }
    return false;
}

// Whether the tokens [b, e) of a grouped level give one value per group that does not hang on
// the order of its rows: columns outside aggregates are grouped ones, functions are known ones,
// no subquery.
bool PerGroup(const TParser& p, const TLevel& level, int b, int e, const QString& derived)
{
    for (int i = b; i < e; ++i) {
        const TSig& t = p.At(i);
        if (p.IsPunct(i, '(')) {
            if (p.OpensQuery(i))
                return false;
            continue;
        }
        if (t.Kind != TTokKind::Word && t.Kind != TTokKind::Quoted)
            continue;
        if (t.Kind == TTokKind::Word && p.IsPunct(i + 1, '(')) {
            const QString name = t.Text.toLower();
            const int close = p.Match(i + 1);
            const bool single = p.Commas(i + 2, close).size() == 1;
            if (kAggregates.contains(name) || (kMinMax.contains(name) && single)) {
                for (int k = i + 2; k < close; ++k)
                    if (p.OpensQuery(k))
                        return false;
                i = close;
                continue;
            }
            if (name == QLatin1String("cast")) {
                // The type after "as" names no column.
                int as = close;
                for (int k = i + 2; k < close; ++k) {
                    if (p.IsPunct(k, '('))
                        k = p.Match(k);
                    else if (p.IsWord(k, "as"))
                        as = k;
                }
                if (!PerGroup(p, level, i + 2, as, derived))
                    return false;
                i = close;
                continue;
            }
            if (kScalars.contains(name))
                continue;
            if (!p.IsKeyword(i))
                return false; // a function of unknown kind
            continue;         // in (...), not (...), and the like
        }
        if (t.Kind == TTokKind::Word && (t.Text.at(0).isDigit() || p.IsKeyword(i))) {
            if (p.IsWord(i, "collate"))
                ++i; // the collation's name
            continue;
        }
        TRef ref{QString(), p.Name(i)};
        if (p.IsPunct(i + 1, '.') && p.IsName(i + 2)) {
            ref = TRef{p.Name(i), p.Name(i + 2)};
            i += 2;
        }
        if (!Grouped(level, ref, derived))
            return false;
    }
    return true;
}

// The grouped level's own columns, conditions and order all per group.
bool LevelPerGroup(const TParser& p, const TLevel& level, const QString& derived)
{
    for (const TItem& item : level.Items)
        if (!PerGroup(p, level, item.Begin, item.End, derived))
            return false;
    if (level.HavingBegin >= 0 && !PerGroup(p, level, level.HavingBegin, level.HavingEnd, derived))
        return false;
    return true;
}

// How many items of a level give a column of that name, and the first of them.
std::pair<int, const TItem*> ItemsNamed(const TLevel& level, const QString& name)
{
    std::pair<int, const TItem*> found{0, nullptr};
    for (const TItem& item : level.Items) {
        if (!Same(item.OutName, name))
            continue;
        if (++found.first == 1)
            found.second = &item;
    }
    return found;
}

// A column of the level's order named bare: the select list's column of that name where there
// is one (it must be a plain column), else the column of the level's rows. None where the
// name is ambiguous or names an expression.
std::optional<TRef> OrderColumn(const TLevel& level, const TRef& ref)
{
    if (!ref.Qualifier.isEmpty())
        return ref;
    const auto [count, item] = ItemsNamed(level, ref.Name);
    if (count == 0)
        return ref;
    if (count > 1 || !item->Plain)
        return std::nullopt;
    return *item->Plain;
}

// The level's FROM when it is one derived table and nothing else: the SELECT's tokens and the
// alias.
struct TDerived {
    int Begin, End;
    QString Alias;
};

std::optional<TDerived> OnlyDerived(const TParser& p, const TLevel& level)
{
    int i = level.FromBegin;
    if (!p.OpensQuery(i) || !p.IsWord(i + 1, "select"))
        return std::nullopt;
    const int close = p.Match(i);
    int k = close + 1;
    if (p.IsWord(k, "as"))
        ++k;
    if (!p.IsName(k) || k + 1 != level.FromEnd)
        return std::nullopt;
    return TDerived{i + 1, close, p.Name(k)};
}

// The table of the core's FROM item of that alias (or bare name); empty unless exactly one item
// answers to it and that item is a table.
QString TableOf(const TParser& p, const TLevel& level, const QString& alias)
{
    QString table;
    int found = 0;
    int i = level.FromBegin;
    const int e = level.FromEnd;
    auto separator = [&](int k) {
        return p.IsPunct(k, ',') || p.IsWord(k, "join") || p.IsWord(k, "natural") || p.IsWord(k, "left")
            || p.IsWord(k, "right") || p.IsWord(k, "full") || p.IsWord(k, "inner") || p.IsWord(k, "cross")
            || p.IsWord(k, "outer");
    };
    while (i < e) {
        while (i < e && separator(i))
            ++i;
        if (i >= e)
            break;
        QString name, itemAlias;
        bool isTable = false;
        if (p.IsPunct(i, '(')) {
            i = p.Match(i) + 1;
        } else if (p.IsName(i)) {
            if (p.IsPunct(i + 1, '.'))
                return QString(); // a schema's table: not taken
            name = p.Name(i);
            isTable = true;
            ++i;
        } else {
            return QString();
        }
        if (p.IsWord(i, "as"))
            ++i;
        if (i < e && p.IsName(i))
            itemAlias = p.Name(i++);
        if (Same(itemAlias.isEmpty() ? name : itemAlias, alias)) {
            ++found;
            table = isTable ? name : QString();
        }
        // On to the next item: past ON and USING.
        while (i < e && !separator(i)) {
            if (p.IsPunct(i, '('))
                i = p.Match(i);
            ++i;
        }
    }
    return found == 1 ? table : QString();
}

} // namespace

std::optional<TSplitRead> TSplitRead::Of(const QString& Sql)
{
    try {
        const TParser p(Sql);
        if (!p.Balanced())
            return std::nullopt;
        std::optional<TLevel> level = ParseLevel(p, 0, p.Size());
        if (!level || level->Order.empty())
            return std::nullopt;
        TSplitRead split;
        split.FDescending = level->Order.front().Desc;
        // The outer order's first column.
        const std::optional<TRef> first = OrderColumn(*level, level->Order.front().Ref);
        if (!first)
            return std::nullopt;
        TRef key = *first;
        // Down the chain of derived tables to the core.
        int keyTerm = -1; // the grouping term of the range column at the level reached
        for (bool outer = true;; outer = false) {
            const std::optional<TDerived> derived = OnlyDerived(p, *level);
            const QString alias = derived ? derived->Alias : QString();
            // Each level groups by the range column (among other columns or not).
            keyTerm = -1;
            for (int g = 0; g < int(level->Group.size()) && keyTerm < 0; ++g) {
                const TRef& term = level->Group[std::size_t(g)];
                const bool names = derived
                    ? (term.Qualifier.isEmpty() || Same(term.Qualifier, alias))
                        && (key.Qualifier.isEmpty() || Same(key.Qualifier, alias))
                    : !key.Qualifier.isEmpty() && Same(term.Qualifier, key.Qualifier);
                if (names && Same(term.Name, key.Name))
                    keyTerm = g;
            }
            if (keyTerm < 0 || !LevelPerGroup(p, *level, alias))
                return std::nullopt;
            // Only the outer level orders, and by grouped columns.
            if (!outer && !level->Order.empty())
                return std::nullopt;
            for (const TOrderTerm& term : level->Order) {
                const std::optional<TRef> ref = OrderColumn(*level, term.Ref);
                if (!ref || !Grouped(*level, *ref, alias))
                    return std::nullopt;
            }
            if (!derived)
                break;
            // The column below: the derived table's item of that name, a plain column.
            std::optional<TLevel> below = ParseLevel(p, derived->Begin, derived->End);
            if (!below)
                return std::nullopt;
            const auto [count, item] = ItemsNamed(*below, key.Name);
            if (count != 1 || !item->Plain)
                return std::nullopt;
            key = *item->Plain;
            level = std::move(below);
        }
        // The core: the range column is a column of one of its tables.
        split.FTable = TableOf(p, *level, key.Qualifier);
        if (split.FTable.isEmpty())
            return std::nullopt;
        split.FColumn = key.Name;
        split.FSql = Sql;
        // As the core's grouping writes it, quotes and all.
        const auto [termBegin, termEnd] = level->GroupTokens[std::size_t(keyTerm)];
        split.FColumnRef = Sql.mid(p.At(termBegin).At, p.End(termEnd - 1) - p.At(termBegin).At);
        if (level->WhereBegin >= 0) {
            if (level->WhereEnd <= level->WhereBegin)
                return std::nullopt;
            split.FWhereBegin = p.At(level->WhereBegin).At;
            split.FWhereEnd = p.End(level->WhereEnd - 1);
        } else {
            split.FWhereEnd = p.End(level->FromEnd - 1);
        }
        return split;
    } catch (const EHostSqlError&) {
        return std::nullopt; // unclosed quotes or comments
    }
}

QString TSplitRead::Part(TRange Range) const
{
    // Each bound is marked as letting a small share of the rows through (likelihood() changes no
    // value), so that a part is planned as the small read it is: led by the column's index where
    // that is cheaper than the whole's way with a filter. The planner compares only orders of
    // magnitude, so the share need not be the part's own.
    const QString& c = FColumnRef;
    QString range;
    switch (Range) {
    case TRange::Nulls: range = QStringLiteral("%1 is null").arg(c); break;
    case TRange::First: range = QStringLiteral("likelihood(%1 < ?1,0.05)").arg(c); break;
    case TRange::Middle: range = QStringLiteral("(likelihood(%1 >= ?1,0.05) and likelihood(%1 < ?2,0.05))").arg(c); break;
    case TRange::Last: range = QStringLiteral("likelihood(%1 >= ?1,0.05)").arg(c); break;
    }
    if (FWhereBegin < 0)
        return FSql.left(FWhereEnd) + QStringLiteral(" where ") + range + FSql.mid(FWhereEnd);
    return FSql.left(FWhereBegin) + QLatin1Char('(') + FSql.mid(FWhereBegin, FWhereEnd - FWhereBegin)
        + QStringLiteral(") and ") + range + FSql.mid(FWhereEnd);
}

} // namespace quarnhost
