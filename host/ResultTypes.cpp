#include "host/ResultTypes.h"

#include "host/SqlTokens.h"
#include "host/SqliteDb.h"

#include <QSet>

#include <string_view>

namespace quarnhost {

namespace {

enum class TKind { Str, Num, Word, Quoted, Punct };

struct TTok {
    TKind Kind;
    QString Text;
};

using TToks = std::vector<TTok>;

// The statement's significant tokens, from the host's one tokenizer (SqlTokens): blanks and
// comments dropped, literals and quoted names without their quotes, a number whole ("1.5e+3",
// ".5"), "||" as one. A text it cannot read (an unclosed quote or comment, which SQLite would not
// have prepared either) gives no tokens, and the values type the columns.
TToks SignificantTokens(const QString& s)
{
    std::vector<TToken> toks;
    try {
        toks = Tokenize(s);
    } catch (const EHostSqlError&) {
        return {};
    }
    TToks out;
    const auto startsWithDigit = [](const TToken& t) { return t.Kind == TTokKind::Word && t.Text.at(0).isDigit(); };
    for (std::size_t i = 0; i < toks.size(); ++i) {
        const TToken& t = toks[i];
        const TToken* next = i + 1 < toks.size() ? &toks[i + 1] : nullptr;
        switch (t.Kind) {
        case TTokKind::Space:
        case TTokKind::Comment:
            break;
        case TTokKind::String:
        case TTokKind::Quoted:
            // The first and last characters, the quotes, are dropped; a string literal and a
            // quoted name keep distinct kinds so only the latter is looked up as a name.
            out.push_back({t.Kind == TTokKind::String ? TKind::Str : TKind::Quoted, t.Text.mid(1, t.Text.size() - 2)});
            break;
        case TTokKind::Word:
        case TTokKind::Punct: {
            // A '.' before a digit word begins a number such as ".5", except after a word or
            // quoted name, where it qualifies a name and stays punctuation.
            const bool fraction = IsPunct(t, '.') && next && startsWithDigit(*next)
                && !(i > 0 && (toks[i - 1].Kind == TTokKind::Word || toks[i - 1].Kind == TTokKind::Quoted));
            if (!startsWithDigit(t) && !fraction) {
                // "||" is joined into one Punct so TypeOf can recognise concatenation by its text.
                if (IsPunct(t, '|') && next && IsPunct(*next, '|')) {
                    out.push_back({TKind::Punct, QStringLiteral("||")});
                    ++i;
                } else {
                    out.push_back({t.Kind == TTokKind::Word ? TKind::Word : TKind::Punct, t.Text});
                }
                break;
            }
            // A number: digits, a fraction, an exponent with its sign.
            QString number = t.Text;
            const auto take = [&] { number += toks[++i].Text; };
            // Given tokens "1", ".", "5e", "+", "3", this branch makes "1.5e" and the exponent
            // step below makes "1.5e+3". The check on a trailing 'e' keeps "1e" from taking a
            // following dot.
            if (!fraction && i + 2 < toks.size() && IsPunct(toks[i + 1], '.') && startsWithDigit(toks[i + 2])
                && !number.endsWith(u'e', Qt::CaseInsensitive)) {
                take();
                take();
            } else if (fraction) {
                take();
            } else if (i + 1 < toks.size() && IsPunct(toks[i + 1], '.')) {
                take(); // "1." before a blank or a parenthesis
            }
            // Only a number ending in 'e' takes a sign and a digit word, so "2 + 3" stays three
            // tokens.
            if (number.endsWith(u'e', Qt::CaseInsensitive) && i + 2 < toks.size()
                && (IsPunct(toks[i + 1], '+') || IsPunct(toks[i + 1], '-')) && startsWithDigit(toks[i + 2])) {
                take();
                take();
            }
            out.push_back({TKind::Num, number});
            break;
        }
        }
    }
    return out;
}

bool IsWord(const TTok& t, const char* w)
{
    return t.Kind == TKind::Word && t.Text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}
bool IsPunct(const TTok& t, const char* p) { return t.Kind == TKind::Punct && t.Text == QLatin1String(p); }

// Nesting of parentheses and of case ... end, which both enclose a sub-expression.
int Nesting(const TTok& t)
{
    // Case and end count like parentheses, so commas and operators inside a case are never split
    // at the outer level.
    if (IsPunct(t, "(") || IsWord(t, "case"))
        return 1;
    if (IsPunct(t, ")") || IsWord(t, "end"))
        return -1;
    return 0;
}

// The token after the one that closes what opens at i ('(' or case), or size() when unclosed.
size_t AfterClose(const TToks& t, size_t i, size_t e)
{
    // If t[i] opens nothing, depth is 0 after the first token and i+1 comes back at once. For "( a
    // , ( b ) ) x" starting at 0 the answer is 7.
    int depth = 0;
    for (; i < e; ++i) {
        depth += Nesting(t[i]);
        if (depth == 0)
            return i + 1;
    }
    return e;
}

// Text beats everything, float beats any non-text, otherwise the first known type stays; unknown
// entries are skipped. [integer, none, float] gives float, [float, text] gives text, all unknown
// gives none.
std::optional<TFieldType> Combine(const std::vector<std::optional<TFieldType>>& types)
{
    std::optional<TFieldType> out;
    for (const auto& t : types) {
        if (!t)
            continue;
        if (!out || *t == ftString || (*t == ftFloat && *out != ftString))
            out = *t;
    }
    return out;
}

struct TItem {
    // B..E excludes any alias and its "as".
    size_t B, E; // the expression's tokens
    QString Alias;
    bool Star = false;
};

using TEnv = QHash<QString, TFieldType>; // lower-case "alias.column" and "column"

class TParser {
public:
    // Tokens and column map are held by reference, so a parser must not outlive them; nested
    // parsers share both.
    TParser(const TToks& toks, const QHash<QString, TFieldType>& columns) : T(toks), FColumns(columns) {}

    // The types of the select list of the SELECT at i; empty when a "*" cannot be expanded.
    std::vector<std::optional<TFieldType>> SelectTypes(size_t i, size_t e)
    {
        std::vector<TItem> items;
        const size_t from = SelectList(i, e, items);
        TEnv env;
        std::vector<std::optional<TFieldType>> star;
        const bool single = FromEnv(from, e, env, star);
        std::vector<std::optional<TFieldType>> out;
        for (const TItem& it : items) {
            if (it.Star) {
                // A "*" is expanded only when it is the sole item and FROM is a single derived
                // table; "select *, a" or "select * from t" give an empty list, which Types treats
                // as no answer.
                if (!single || items.size() != 1)
                    return {};
                return star;
            }
            out.push_back(TypeOf(it.B, it.E, env));
        }
        return out;
    }

private:
    // Splits the select list of the SELECT at i; answers where its FROM (or end) is.
    size_t SelectList(size_t i, size_t e, std::vector<TItem>& items)
    {
        // i stands on "select" and is skipped.
        ++i;
        if (i < e && (IsWord(T[i], "distinct") || IsWord(T[i], "all")))
            ++i;
        size_t start = i;
        int depth = 0;
        // i == e stands for the end of the range and closes the last item without reading T[e].
        for (; i <= e; ++i) {
            const bool atEnd = i == e;
            if (!atEnd)
                depth += Nesting(T[i]);
            // A negative depth is the ')' closing an enclosing subquery.
            const bool stop = atEnd || depth < 0
                || (depth == 0
                    && (IsWord(T[i], "from") || IsWord(T[i], "union") || IsWord(T[i], "where")
                        || IsWord(T[i], "group") || IsWord(T[i], "order") || IsWord(T[i], "limit")));
            if (stop || (depth == 0 && IsPunct(T[i], ","))) {
                items.push_back(Item(start, i));
                start = i + 1;
                if (stop)
                    break;
            }
        }
        return std::min(i, e);
    }

    TItem Item(size_t b, size_t e)
    {
        TItem it{b, e, {}, false};
        // "*" and "t.*" both end in "*".
        if (e > b && IsPunct(T[e - 1], "*")) {
            it.Star = true;
            return it;
        }
        // Aliases: "a + b as total" gives alias total with E before "as"; "count(*) n" gives n;
        // "t.x" has none (a dot before it), "a + b" none (an operator before it), a single token
        // none, and "case ... end" none.
        if (e - b < 2)
            return it;
        const TTok& last = T[e - 1];
        const TTok& prev = T[e - 2];
        if ((last.Kind != TKind::Word && last.Kind != TKind::Quoted) || IsPunct(prev, "."))
            return it;
        if (last.Kind == TKind::Word && IsWord(last, "end"))
            return it;
        if (prev.Kind == TKind::Punct && !IsPunct(prev, ")"))
            return it;
        it.Alias = last.Text.toLower();
        it.E = e - 1;
        if (IsWord(prev, "as"))
            --it.E;
        return it;
    }

    // The derived tables of a FROM: their columns by "alias.column" and "column". Answers
    // whether the FROM is one derived table alone (whose list then stands for a "*").
    bool FromEnv(size_t i, size_t e, TEnv& env, std::vector<std::optional<TFieldType>>& star)
    {
        // Without FROM there is nothing to add and no derived table.
        if (i >= e || !IsWord(T[i], "from"))
            return false;
        int tables = 0, derived = 0;
        int depth = 0;
        bool expectTable = true;
        for (++i; i < e; ++i) {
            if (depth == 0 && (IsWord(T[i], "where") || IsWord(T[i], "group") || IsWord(T[i], "order")
                               || IsWord(T[i], "limit") || IsWord(T[i], "union")))
                break;
            // At depth 0 a ')' ends the FROM of the subquery this parser was started in.
            if (depth == 0 && IsPunct(T[i], ")"))
                break;
            // A subquery counts as a derived table only where a table is expected, after FROM, a
            // comma or join.
            if (depth == 0 && expectTable && IsPunct(T[i], "(") && i + 1 < e && IsWord(T[i + 1], "select")) {
                const size_t close = AfterClose(T, i, e);
                TParser inner(T, FColumns);
                std::vector<TItem> items;
                // The inner list is split twice from its "select": once for the aliases, once for
                // the types.
                inner.SelectList(i + 1, close - 1, items);
                const auto types = inner.SelectTypes(i + 1, close - 1);
                size_t a = close;
                if (a < e && IsWord(T[a], "as"))
                    ++a;
                const QString alias = a < e && T[a].Kind == TKind::Word ? T[a].Text.toLower() : QString();
                // The counts differ when the inner list is a "*" expanded from its own derived
                // table; then no names are entered, but star still carries the types.
                if (types.size() == items.size())
                    for (size_t k = 0; k < items.size(); ++k) {
                        // Unaliased items enter nothing: for "(select a from t) d", "d.a" misses
                        // env and Name falls back to the schema's column a.
                        if (!types[k] || items[k].Alias.isEmpty())
                            continue;
                        env.insert(items[k].Alias, *types[k]);
                        if (!alias.isEmpty())
                            env.insert(alias + u'.' + items[k].Alias, *types[k]);
                    }
                star = types;
                ++tables;
                ++derived;
                expectTable = false;
                // The loop's ++i resumes right after the closing ')'.
                i = close - 1;
                continue;
            }
            depth += IsPunct(T[i], "(") ? 1 : IsPunct(T[i], ")") ? -1 : 0;
            // The first word at depth 0 after FROM, a comma or join is a table; later words
            // (alias, on, conditions) are not counted.
            if (depth == 0 && expectTable && T[i].Kind == TKind::Word) {
                ++tables;
                expectTable = false;
            }
            if (depth == 0 && (IsPunct(T[i], ",") || IsWord(T[i], "join")))
                expectTable = true;
        }
        return tables == 1 && derived == 1;
    }

    // Lookup order: the qualified "alias.column" in env, then the bare column in env, then the
    // schema's columns.
    std::optional<TFieldType> Name(const QString& qualified, const QString& column, const TEnv& env) const
    {
        if (!qualified.isEmpty())
            if (auto it = env.find(qualified); it != env.end())
                return *it;
        if (auto it = env.find(column); it != env.end())
            return *it;
        if (auto it = FColumns.find(column); it != FColumns.end())
            return *it;
        return std::nullopt;
    }

    // Top-level comma splits of an argument list; an empty range gives no arguments.
    std::vector<std::pair<size_t, size_t>> Args(size_t b, size_t e) const
    {
        std::vector<std::pair<size_t, size_t>> out;
        int depth = 0;
        size_t start = b;
        for (size_t i = b; i < e; ++i) {
            depth += Nesting(T[i]);
            if (depth == 0 && IsPunct(T[i], ",")) {
                out.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (e > b)
            out.emplace_back(start, e);
        return out;
    }

    std::optional<TFieldType> TypeOf(size_t b, size_t e, const TEnv& env)
    {
        // Parentheses round the whole expression, or a scalar subquery.
        while (e - b >= 2 && IsPunct(T[b], "(") && AfterClose(T, b, e) == e) {
            // A scalar subquery takes the type of its first result column.
            if (IsWord(T[b + 1], "select")) {
                TParser inner(T, FColumns);
                const auto types = inner.SelectTypes(b + 1, e - 1);
                return types.empty() ? std::nullopt : types.front();
            }
            // Parentheses are stripped only when the first one closes at the end, so "((a))"
            // becomes "a" but "(a) + (b)" stays whole.
            ++b;
            --e;
        }
        if (e <= b)
            return std::nullopt;
        const size_t n = e - b;
        // Operators outside any parenthesis or case: text for ||; for arithmetic an integer
        // when every operand is one (as a server computes it), else a float.
        bool concat = false;
        std::vector<std::pair<size_t, size_t>> operands;
        size_t start = b;
        int depth = 0;
        for (size_t i = b; i < e; ++i) {
            depth += Nesting(T[i]);
            if (depth != 0 || T[i].Kind != TKind::Punct)
                continue;
            if (T[i].Text == QLatin1String("||"))
                concat = true;
            else if (i > start && T[i].Text.size() == 1 && QStringLiteral("+-*/%").contains(T[i].Text)) {
                // An operator right at an operand's start is a sign, so "a * -b" splits into "a"
                // and "-b" and the sign is handled below.
                operands.emplace_back(start, i);
                start = i + 1;
            }
        }
        if (concat)
            return ftString;
        if (!operands.empty()) {
            operands.emplace_back(start, e);
            // "qty * 2" is integer when qty is declared integer; "qty * price" with price float,
            // or any operand of unknown type, gives float.
            for (const auto& [ob, oe] : operands)
                if (TypeOf(ob, oe, env) != std::optional<TFieldType>(ftInteger))
                    return ftFloat;
            return ftInteger;
        }
        const TTok& first = T[b];
        if (n == 1) {
            switch (first.Kind) {
            case TKind::Str: return ftString;
            case TKind::Num:
                // "42" is integer; "2.0" and "1e3" are float.
                return first.Text.contains(u'.') || first.Text.contains(u'e', Qt::CaseInsensitive) ? ftFloat : ftInteger;
            case TKind::Word:
                if (IsWord(first, "null"))
                    return std::nullopt;
                return Name({}, first.Text.toLower(), env);
            case TKind::Quoted: return Name({}, first.Text.toLower(), env);
            case TKind::Punct: return std::nullopt;
            }
        }
        if (n == 2 && (IsPunct(first, "-") || IsPunct(first, "+")))
            return TypeOf(b + 1, e, env);
        // Three tokens with a dot in the middle are "alias.column".
        if (n == 3 && IsPunct(T[b + 1], ".") && T[e - 1].Kind != TKind::Punct) {
            const QString column = T[e - 1].Text.toLower();
            return Name(first.Text.toLower() + u'.' + column, column, env);
        }
        if (IsWord(first, "case") && AfterClose(T, b, e) == e)
            return CaseType(b, e, env);
        // The call must span the whole expression; "f(x) + 1" was already split as arithmetic
        // above.
        if (first.Kind == TKind::Word && IsPunct(T[b + 1], "(") && AfterClose(T, b + 1, e) == e)
            return FunctionType(first.Text.toLower(), b + 2, e - 1, env);
        return std::nullopt;
    }

    // The results after then and else of this case (not of nested ones).
    std::optional<TFieldType> CaseType(size_t b, size_t e, const TEnv& env)
    {
        std::vector<std::optional<TFieldType>> types;
        int depth = 0;
        size_t start = 0;
        bool inResult = false;
        for (size_t i = b + 1; i < e; ++i) {
            // The last token is the case's own end; it is kept out of depth so it closes the last
            // result.
            const bool closing = i == e - 1;
            if (!closing)
                depth += Nesting(T[i]);
            if (depth != 0 && !closing)
                continue;
            if (closing || IsWord(T[i], "when") || IsWord(T[i], "else") || IsWord(T[i], "then")) {
                if (inResult)
                    types.push_back(TypeOf(start, i, env));
                // The segment before the first when (a simple case's operand) and each when
                // condition are not results.
                inResult = IsWord(T[i], "then") || IsWord(T[i], "else");
                start = i + 1;
            }
        }
        return Combine(types);
    }

    std::optional<TFieldType> FunctionType(const QString& f, size_t b, size_t e, const TEnv& env)
    {
        static const QStringList floats = {"avg", "total", "power", "sqrt", "exp", "log"};
        static const QStringList integers = {"count", "len", "length", "charindex", "instr", "datalength"};
        static const QStringList texts = {"upper", "lower", "trim", "ltrim", "rtrim", "substr", "substring",
                                          "replace", "left", "right", "char", "str", "typeof", "date",
                                          "datetime", "time", "strftime", "printf", "format", "quote", "hex"};
        // Of the type of their arguments: a sum or the floor of integers is an integer.
        static const QStringList alike = {"min", "max", "ifnull", "isnull", "coalesce", "nullif", "abs", "iif",
                                          "sum", "round", "floor", "ceiling", "ceil"};
        if (floats.contains(f))
            return ftFloat;
        if (integers.contains(f))
            return ftInteger;
        if (texts.contains(f))
            return ftString;
        // The tokens after the top-level "as" are joined with blanks, so "cast(x as
        // decimal(10,2))" reads "decimal ( 10 , 2 ) " and gives float; without "as" the type is
        // unknown.
        if (f == QLatin1String("cast")) {
            int depth = 0;
            for (size_t i = b; i < e; ++i) {
                depth += Nesting(T[i]);
                if (depth == 0 && IsWord(T[i], "as")) {
                    QString decl;
                    for (size_t k = i + 1; k < e; ++k)
                        decl += T[k].Text + u' ';
                    return TypeOfDecl(decl);
                }
            }
            return std::nullopt;
        }
        if (alike.contains(f)) {
            auto args = Args(b, e);
            // nullif takes its first argument's type, iif drops its condition, round keeps only
            // the value, never its precision.
            if (f == QLatin1String("nullif"))
                args.resize(std::min<size_t>(args.size(), 1));
            if (f == QLatin1String("iif") && !args.empty())
                args.erase(args.begin());
            if (f == QLatin1String("round"))
                args.resize(std::min<size_t>(args.size(), 1));
            std::vector<std::optional<TFieldType>> types;
            for (const auto& [ab, ae] : args)
                types.push_back(TypeOf(ab, ae, env));
            return Combine(types);
        }
        return std::nullopt;
    }

    const TToks& T;
    const QHash<QString, TFieldType>& FColumns;
};

} // namespace

namespace {

// word must be lower case: OR-ing 0x20 lowers ASCII capitals, so "BigInt" contains "int".
bool HasNoCase(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && (text[i + k] | 0x20) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

// The same rules straight on SQLite's text, without a QString per column.
std::optional<TFieldType> TypeOfDecl(const char* decl)
{
    if (!decl)
        return std::nullopt;
    std::string_view d(decl);
    // Only leading blanks and tabs are trimmed; a blank declaration has no type.
    while (!d.empty() && (d.front() == ' ' || d.front() == '\t'))
        d.remove_prefix(1);
    if (d.empty())
        return std::nullopt;
    // "int" is tested first, so "INTEGER", "BIGINT" and even "FLOATING POINT" are integer.
    if (HasNoCase(d, "int"))
        return ftInteger;
    for (std::string_view f : {"real", "floa", "doub", "num", "dec", "money"})
        if (HasNoCase(d, f))
            return ftFloat;
    // Anything else is text, such as "VARCHAR(20)", "BLOB" or "DATE".
    return ftString;
}

} // namespace

std::optional<TFieldType> TypeOfDecl(const QString& decl)
{
    // Upper-cased and trimmed, then the same order as the char version.
    const QString d = decl.trimmed().toUpper();
    if (d.isEmpty())
        return std::nullopt;
    if (d.contains(QLatin1String("INT")))
        return ftInteger;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB"))
        || d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("DEC")) || d.contains(QLatin1String("MONEY")))
        return ftFloat;
    return ftString;
}

TResultTyper::TResultTyper(TSqliteDb& db) : FDb(db) {}

TResultTyper::~TResultTyper() = default;

qint64 TResultTyper::SchemaVersion()
{
    // Prepared once on first use and kept.
    if (!FVersion)
        FVersion = std::make_unique<TSqliteStmt>(FDb, QStringLiteral("PRAGMA schema_version"));
    // Resetting before and after the step reads the value afresh each time and leaves the
    // statement not running.
    FVersion->Reset();
    // -1 when no row comes; FSchemaVersion also starts at -1, so a first -1 clears nothing.
    const qint64 version = FVersion->Step() ? FVersion->RawInt64(0) : -1;
    FVersion->Reset();
    // Another version drops the column map and every cached text answer, since both came from the
    // old schema.
    if (version != FSchemaVersion) {
        FSchemaVersion = version;
        FColumnsRead = false;
        FColumns.clear();
        FTextTypes.clear();
    }
    return version;
}

const QHash<QString, TFieldType>& TResultTyper::Columns()
{
    if (FColumnsRead)
        return FColumns;
    QSet<QString> mixed;
    // One row per column of every table, with its declared type.
    TSqliteStmt st(FDb, QStringLiteral("select p.name,p.type from sqlite_master m join pragma_table_info(m.name) p "
                                       "where m.type='table'"));
    while (st.Step()) {
        const QString name = st.Text(0).toLower();
        const std::optional<TFieldType> t = TypeOfDecl(st.Text(1));
        // Columns without a declared type are skipped; a name once found with two types stays out.
        // With a.id INTEGER and b.id TEXT, id is dropped, and a later c.id INTEGER cannot bring it
        // back.
        if (!t || mixed.contains(name))
            continue;
        auto it = FColumns.find(name);
        if (it == FColumns.end()) {
            FColumns.insert(name, *t);
        } else if (*it != *t) {
            FColumns.erase(it);
            mixed.insert(name);
        }
    }
    FColumnsRead = true;
    return FColumns;
}

std::vector<std::optional<TFieldType>> TResultTyper::Types(const QString& sql, const TSqliteStmt& st)
{
    const int n = st.ColumnCount();
    std::vector<std::optional<TFieldType>> out(n);
    bool all = true;
    for (int i = 0; i < n; ++i) {
        // SQLite's declared type, present when the column traces to a table column.
        out[i] = TypeOfDecl(st.RawDeclType(i));
        all = all && out[i].has_value();
    }
    // When every column is known, no text is parsed and the schema is not queried.
    if (all)
        return out;
    // Called for its effect of clearing caches learnt under an older schema before the lookup
    // below.
    SchemaVersion();
    auto cached = FTextTypes.constFind(sql);
    if (cached == FTextTypes.cend()) {
        const TToks toks = SignificantTokens(sql);
        size_t i = 0;
        // Tokens before the first select are skipped.
        while (i < toks.size() && !IsWord(toks[i], "select"))
            ++i;
        // The cache is bounded at 512 texts by emptying it all.
        if (FTextTypes.size() >= 512)
            FTextTypes.clear();
        // A text without select caches an empty list, which matches no non-zero column count.
        cached = FTextTypes.insert(sql, i == toks.size() ? std::vector<std::optional<TFieldType>>{}
                                                         : TParser(toks, Columns()).SelectTypes(i, toks.size()));
    }
    const auto& fromText = *cached;
    // A parse that found a different number of columns adds nothing.
    if (fromText.size() != size_t(n))
        return out;
    // Declared types win; the text only fills columns SQLite left untyped.
    for (int c = 0; c < n; ++c)
        if (!out[c])
            out[c] = fromText[c];
    return out;
}

} // namespace quarnhost
