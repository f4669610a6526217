/*
 * Rewrites statement texts in two separate ways. AdaptSql tokenizes the text and walks the tokens
 * with a stack of parenthesis scopes. It records, per token, an insertion to make before it and
 * whether to drop it, then rebuilds the output once, so every kept token's text comes out
 * unchanged; the outer select list's column names are read off the same tokens. ParameterizeSql
 * instead scans the characters directly, tracking the previous token's class and which parenthesis
 * depths have a select list open, and splices ?N placeholders into a copy as it takes literals.
 * TLiteralShape keeps the text around the literals that ParameterizeSql took, so Match can read
 * the values of a text with the same surroundings without a new scan.
 */
#include "host/SqlDialect.h"

#include "host/SqliteDb.h"
#include "host/SqlTokens.h"

#include <charconv>
#include <vector>

namespace quarnhost {

namespace {

// One scope per open parenthesis, plus the outer scope at the bottom of the stack. A TOP count
// waits here until the scope's closing parenthesis or the text's end, where it becomes a LIMIT.
struct TScope {
    QString Limit;     // pending row limit of this scope's SELECT
    bool HasUnion = false;
};

// Cuts the first SELECT's list at commas outside parentheses, up to the first FROM outside them,
// and names each item by its last token. For example, "t.a, count(*) n, x + y" gives "a", "n" and
// "": y follows an operator, so it is an operand, not an alias. An empty item or a trailing "*"
// makes the whole result empty.
QStringList OuterColumnNames(const std::vector<TToken>& toks)
{
    // Find the first SELECT at depth 0 and its select list up to FROM at depth 0.
    size_t i = NextSig(toks, 0);
    if (i >= toks.size() || !IsWord(toks[i], "select"))
        return {};
    i = NextSig(toks, i + 1);
    if (i < toks.size() && (IsWord(toks[i], "distinct") || IsWord(toks[i], "all")))
        i = NextSig(toks, i + 1);
    std::vector<std::vector<const TToken*>> items(1);
    int depth = 0;
    for (; i < toks.size(); ++i) {
        const TToken& t = toks[i];
        if (IsPunct(t, '('))
            ++depth;
        else if (IsPunct(t, ')'))
            --depth;
        if (depth == 0 && IsWord(t, "from"))
            break;
        if (depth == 0 && IsPunct(t, ',')) {
            items.emplace_back();
            continue;
        }
        if (!IsBlank(t))
            items.back().push_back(&t);
    }
    QStringList names;
    for (const auto& item : items) {
        if (item.empty())
            return {};
        QString name;
        const TToken& last = *item.back();
        if (IsPunct(last, '*'))
            return {};
        const bool isIdent = (last.Kind == TTokKind::Word && !last.Text.at(0).isDigit())
            || last.Kind == TTokKind::Quoted;
        if (isIdent) {
            bool named = item.size() == 1;
            if (!named) {
                const TToken& prev = *item[item.size() - 2];
                // The tokens of a qualified name must alternate between name and '.': "a.b.c" is
                // named c, while "f(x).b" fails at the '(' and gets no name.
                if (IsPunct(prev, '.')) {
                    // a qualified name, a.b or a.b.c, and nothing else
                    named = true;
                    for (size_t k = 0; k < item.size(); ++k)
                        if ((k % 2 == 1) != IsPunct(*item[k], '.'))
                            named = false;
                } else {
                    // an expression followed by its alias, "as" or not
                    named = prev.Kind != TTokKind::Punct || IsPunct(prev, ')');
                }
            }
            if (named) {
                name = last.Text;
                // Quoted tokens keep their quote characters, so the first and last characters are
                // cut: "Total", in quotes, gives Total.
                if (last.Kind == TTokKind::Quoted)
                    name = name.mid(1, name.size() - 2);
            }
        }
        names << name;
    }
    return names;
}

} // namespace

TAdaptedSql AdaptSql(const QString& text)
{
    std::vector<TToken> toks = Tokenize(text);
    // Insertions before token index (kept in token order).
    std::vector<QString> before(toks.size() + 1);
    // Dropped tokens keep their text in toks, so OuterColumnNames still sees them.
    std::vector<bool> drop(toks.size(), false);
    std::vector<TScope> scopes(1);

    for (size_t i = 0; i < toks.size(); ++i) {
        TToken& t = toks[i];
        if (IsPunct(t, '(')) {
            scopes.emplace_back();
        } else if (IsPunct(t, ')')) {
            // A ')' that would pop the outer scope has no matching '(' before it.
            if (scopes.size() <= 1)
                throw EHostSqlError(QStringLiteral("SQL 语句的括号不配对"));
            const TScope sc = scopes.back();
            scopes.pop_back();
            // The inner LIMIT goes just before the closing parenthesis: "(select top 3 a from t)
            // x" becomes "(select a from t limit 3) x".
            if (!sc.Limit.isEmpty())
                before[i] += QStringLiteral(" limit ") + sc.Limit;
        } else if (IsWord(t, "isnull")) {
            const size_t j = NextSig(toks, i + 1);
            // Only the function form is renamed; isnull not followed by '(' is left as it stands.
            if (j < toks.size() && IsPunct(toks[j], '('))
                t.Text = QStringLiteral("ifnull");
        } else if (IsWord(t, "union") || IsWord(t, "except") || IsWord(t, "intersect")) {
            scopes.back().HasUnion = true;
            // The LIMIT is appended at the scope's end, where after a compound it would bound the
            // whole compound rather than the SELECT that wrote TOP. This check handles TOP written
            // before the operator; the one at SELECT handles TOP written after it.
            if (!scopes.back().Limit.isEmpty())
                throw EHostSqlError(QStringLiteral("无法转换 TOP 与 UNION 同用的 SQL 语句"));
        } else if (IsWord(t, "select")) {
            size_t j = NextSig(toks, i + 1);
            if (j < toks.size() && (IsWord(toks[j], "distinct") || IsWord(toks[j], "all")))
                j = NextSig(toks, j + 1);
            if (j < toks.size() && IsWord(toks[j], "top")) {
                const size_t k = NextSig(toks, j + 1);
                if (k >= toks.size() || !IsNumber(toks[k]))
                    throw EHostSqlError(QStringLiteral("无法转换 TOP 子句"));
                // This also refuses a second TOP in the same scope, which holds only one limit.
                if (scopes.back().HasUnion || !scopes.back().Limit.isEmpty())
                    throw EHostSqlError(QStringLiteral("无法转换 TOP 与 UNION 同用的 SQL 语句"));
                scopes.back().Limit = toks[k].Text;
                // This drops TOP, its count and any blanks between them; a DISTINCT or ALL written
                // before TOP is kept.
                for (size_t m = j; m <= k; ++m)
                    drop[m] = true;
                // the blank after the number goes as well
                if (k + 1 < toks.size() && toks[k + 1].Kind == TTokKind::Space)
                    drop[k + 1] = true;
            }
        } else if (IsWord(t, "fetch")) {
            const size_t a = NextSig(toks, i + 1);
            const size_t b = NextSig(toks, a + 1);
            const size_t c = NextSig(toks, b + 1);
            const size_t d = NextSig(toks, c + 1);
            // The FETCH is rewritten only in exactly this four-word form; otherwise it is copied
            // unchanged. The FETCH token itself carries "limit N", and i jumps past ONLY.
            if (d < toks.size() && IsWord(toks[a], "first") && IsNumber(toks[b])
                && (IsWord(toks[c], "row") || IsWord(toks[c], "rows")) && IsWord(toks[d], "only")) {
                t.Text = QStringLiteral("limit ") + toks[b].Text;
                for (size_t m = i + 1; m <= d; ++m)
                    drop[m] = true;
                i = d;
            }
        }
    }
    if (scopes.size() != 1)
        throw EHostSqlError(QStringLiteral("SQL 语句的括号不配对"));

    // The outer limit goes before trailing blanks and semicolons.
    if (!scopes.front().Limit.isEmpty()) {
        size_t end = toks.size();
        // For example, "select top 2 a from t;  " becomes "select a from t limit 2;  ".
        while (end > 0 && (IsBlank(toks[end - 1]) || IsPunct(toks[end - 1], ';')))
            --end;
        before[end] += QStringLiteral(" limit ") + scopes.front().Limit;
    }

    TAdaptedSql out;
    // Each slot's insertion comes before its token, so a scope's limit lands ahead of the ')' that
    // closed it. The extra final slot holds what follows the last token.
    for (size_t i = 0; i < toks.size(); ++i) {
        out.Sql += before[i];
        if (!drop[i])
            out.Sql += toks[i].Text;
    }
    out.Sql += before[toks.size()];
    out.ColumnNames = OuterColumnNames(toks);
    return out;
}

namespace {

// ASCII digits only; QChar::isDigit would also accept the digits of other scripts.
bool IsDigitChar(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// IsWordChar and QChar::isSpace, looked up for ASCII, which nearly every character of a
// statement is.
struct TAsciiClasses {
    bool Space[128] = {};
    bool Word[128] = {};
    constexpr TAsciiClasses()
    {
        for (char16_t c = 0; c < 128; ++c) {
            Space[c] = c == ' ' || (c >= 0x09 && c <= 0x0D);
            Word[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '@' || c == '#' || c == '$';
        }
    }
};
constexpr TAsciiClasses kAscii;

bool IsSpaceFast(QChar c) { return c.unicode() < 128 ? kAscii.Space[c.unicode()] : c.isSpace(); }
bool IsWordCharFast(QChar c) { return c.unicode() < 128 ? kAscii.Word[c.unicode()] : IsWordChar(c); }

// A keyword, in ASCII letters without regard to case, as SQL reads its keywords; word is lower
// case.
bool SameWord(const QChar* s, int from, int to, QLatin1StringView word)
{
    if (to - from != word.size())
        return false;
    for (int k = from; k < to; ++k) {
        const char16_t c = s[k].unicode();
        // Here c | 0x20 folds an ASCII capital to its lower-case letter. A non-ASCII character
        // never matches.
        if (c >= 0x80 || char16_t(c | 0x20) != char16_t(word[k - from].unicode()))
            return false;
    }
    return true;
}

// The end of the alias that follows a select-list item ending at i ("[as] name" and then "," or
// FROM), or -1 when there is none; only blanks may stand between.
int AliasAfter(const QChar* s, int n, int i, int& aliasStart)
{
    auto skipSpace = [&](int k) {
        while (k < n && s[k].isSpace())
            ++k;
        return k;
    };
    auto wordEnd = [&](int k) {
        while (k < n && IsWordChar(s[k]))
            ++k;
        return k;
    };
    int b = skipSpace(i);
    int e = wordEnd(b);
    if (e > b && SameWord(s, b, e, QLatin1StringView("as"))) {
        b = skipSpace(e);
        e = wordEnd(b);
    }
    // There is no alias when the next word is missing, starts with a digit, '@' or '$', or is FROM
    // itself, as in "select 1 from t".
    if (e == b || IsDigitChar(s[b]) || s[b] == QLatin1Char('@') || s[b] == QLatin1Char('$')
        || SameWord(s, b, e, QLatin1StringView("from")))
        return -1;
    const int k = skipSpace(e);
    // The alias must end the item. "select 1 as n from t" gives n, while an item at the end of the
    // text with no FROM after it gives -1.
    if (k < n && s[k] == QLatin1Char(','))
        aliasStart = b;
    else if (wordEnd(k) > k && SameWord(s, k, wordEnd(k), QLatin1StringView("from")))
        aliasStart = b;
    else
        return -1;
    return e;
}

// How often the word stands in the text as a whole word, quoted or not (errs towards more).
int WordCount(const QString& text, QStringView word)
{
    int count = 0;
    // Matches are found without regard to case, and each counts only where no word character
    // touches it on either side, so "ab" inside "tab" is not counted. Quotes and comments are not
    // skipped.
    for (qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + word.size(), Qt::CaseInsensitive)) {
        const qsizetype end = at + word.size();
        if ((at == 0 || !IsWordChar(text.at(at - 1))) && (end == text.size() || !IsWordChar(text.at(end))))
            ++count;
    }
    return count;
}

} // namespace

std::optional<TParameterizedSql> ParameterizeSql(const QString& text)
{
    // The class of the last significant token; blanks and comments leave it unchanged.
    enum class TPrev { Other, Compare, Comma, Select };
    const QChar* s = text.constData();
    const int n = int(text.size());
    TParameterizedSql out;
    out.Sql.reserve(n + 32);
    out.Values.reserve(8);
    int copied = 0;
    // Copies the untouched text since the last replacement, then head, ?N and tail. N is
    // Values.size(), so the value is appended first: the first literal becomes ?1.
    const auto replace = [&](int from, int to, QLatin1StringView head, QLatin1StringView tail) {
        out.Sql.append(QStringView(s + copied, from - copied));
        out.Sql += head;
        char digits[12];
        const auto r = std::to_chars(digits, digits + sizeof digits, out.Values.size());
        out.Sql += QLatin1Char('?');
        out.Sql += QLatin1StringView(digits, r.ptr);
        out.Sql += tail;
        copied = to;
    };
    TPrev prev = TPrev::Other;
    bool noShape = false;
    // Per parenthesis depth: whether a select list is open there; and how many are.
    std::vector<char> inSelect(1, 0);
    int openSelects = 0;
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (IsSpaceFast(c)) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1StringView("*/"), i + 2);
            if (end < 0)
                return std::nullopt;
            i = int(end) + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            bool doubled = false;
            // A doubled closing quote belongs to the string or name, and the search resumes past
            // the pair; brackets have no doubling. An unclosed quote leaves the text as it stands.
            for (++i;; i += 2) {
                const qsizetype at = text.indexOf(close, i);
                if (at < 0)
                    return std::nullopt;
                i = int(at);
                if (close == QLatin1Char(']') || i + 1 >= n || s[i + 1] != close)
                    break;
                doubled = true;
            }
            ++i;
            // Only single-quoted strings are values; double quotes and brackets quote names.
            // openSelects == 0 keeps out "select x, (select y from t where z = 'a')", whose outer
            // list is still open.
            if (c == QLatin1Char('\'') && prev == TPrev::Compare && openSelects == 0) {
                QString value(s + start + 1, i - start - 2);
                if (doubled)
                    value.replace(QStringLiteral("''"), QStringLiteral("'"));
                out.Values.append(value);
                out.Literals.emplace_back(start, i - start);
                replace(start, i, {}, {});
            }
            prev = TPrev::Other;
        } else if (IsWordCharFast(c)) {
            while (i < n && IsWordCharFast(s[i]))
                ++i;
            // The whole word has been read, so a leading '@' or '$' marks a parameter of the
            // text's own.
            if (c == QLatin1Char('@') || c == QLatin1Char('$'))
                return std::nullopt; // a parameter of the caller's own
            if (IsDigitChar(c)) {
                // A run such as "12abc" or "1e5" is not all digits, and so is not taken as a
                // number.
                bool digits = true;
                for (int k = start; k < i && digits; ++k)
                    digits = IsDigitChar(s[k]);
                int end = i;
                bool decimal = false;
                if (digits && i < n && s[i] == QLatin1Char('.')) {
                    int k = i + 1;
                    while (k < n && IsDigitChar(s[k]))
                        ++k;
                    // A number counts as decimal only with at least one fractional digit and no
                    // word character or '.' after it. So "3.25" is decimal, while "3." and "1.2.3"
                    // are not and also clear digits.
                    decimal = k > i + 1 && (k == n || (!IsWordChar(s[k]) && s[k] != QLatin1Char('.')));
                    digits = decimal;
                    end = k;
                }
                // At most 18 digits always fits a signed 64-bit integer, so toLongLong cannot
                // overflow.
                const bool fits = decimal || end - start <= 18;
                bool item = digits && fits && (prev == TPrev::Comma || prev == TPrev::Select)
                    && inSelect.size() == 1 && inSelect[0];
                if (item) {
                    // Whether it is taken hangs on words anywhere in the text, literals too.
                    noShape = true;
                    int aliasStart = -1;
                    // For example, "select 1 as k from t order by k" names k twice, so its 1 stays
                    // a literal.
                    const int aliasEnd = AliasAfter(s, n, end, aliasStart);
                    // A compound's rows are compared column by column, where a cast would lend
                    // the column an affinity its literal lacks.
                    item = aliasEnd >= 0
                        && WordCount(text, QStringView(s + aliasStart, aliasEnd - aliasStart)) == 1
                        && WordCount(text, u"union") + WordCount(text, u"except") + WordCount(text, u"intersect") == 0;
                }
                if (item) {
                    // A decimal is bound as its text, which the cast reads as real; an integer is
                    // bound as a 64-bit value.
                    out.Values.append(decimal ? QVariant(QString(s + start, end - start))
                                              : QVariant(QStringView(s + start, end - start).toLongLong()));
                    replace(start, end, QLatin1StringView("cast("),
                            decimal ? QLatin1StringView(" as real)") : QLatin1StringView(" as integer)"));
                } else if (digits && fits && !decimal && prev == TPrev::Compare && openSelects == 0) {
                    out.Values.append(QStringView(s + start, end - start).toLongLong());
                    out.Literals.emplace_back(start, end - start);
                    replace(start, end, {}, {});
                }
                // The scan moves past the fraction only for a decimal; otherwise it resumes at the
                // end of the word run, where a '.' is read as punctuation.
                i = decimal ? end : i;
                prev = TPrev::Other;
            } else if (i - start == 6 && SameWord(s, start, i, QLatin1StringView("select"))) {
                // A second SELECT at a depth whose list is still open, as in "select 1 union
                // select 2", is not counted twice.
                if (!inSelect.back()) {
                    inSelect.back() = 1;
                    ++openSelects;
                }
                prev = TPrev::Select;
            } else {
                // FROM closes the select list only at its own depth.
                if (inSelect.back() && i - start == 4 && SameWord(s, start, i, QLatin1StringView("from"))) {
                    inSelect.back() = 0;
                    --openSelects;
                }
                prev = TPrev::Other;
            }
        } else {
            ++i;
            if (c == QLatin1Char('(')) {
                inSelect.push_back(0);
            } else if (c == QLatin1Char(')')) {
                if (inSelect.size() == 1)
                    return std::nullopt;
                // A select list with no FROM, as in "(select 1)", closes with its parenthesis.
                openSelects -= inSelect.back();
                inSelect.pop_back();
            } else if (c == QLatin1Char('?') || c == QLatin1Char(':')) {
                return std::nullopt; // a parameter of the caller's own
            }
            // "<=", ">=" and "<>" all end on a Compare character. A '-' leaves Other, so the
            // number in "= -5" stays.
            prev = c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ? TPrev::Compare
                : c == QLatin1Char(',')                                                    ? TPrev::Comma
                                                                                           : TPrev::Other;
        }
    }
    if (out.Values.isEmpty())
        return std::nullopt;
    out.Sql.append(QStringView(s + copied, n - copied));
    // With Literals cleared, TLiteralShape::Of gives none for this text.
    if (noShape)
        out.Literals.clear();
    return out;
}

// A literal is taken for the comparison before it alone, so the text around it decides it: the
// same text around a literal of the same kind (a whole single-quoted string; 1 to 18 digits
// that no word character or '.' continues) is taken alike.
std::optional<TLiteralShape> TLiteralShape::Of(const QString& text, const TParameterizedSql& p)
{
    // Each value must have a place; a taken select-list item adds a value without one.
    if (p.Literals.empty() || p.Literals.size() != std::size_t(p.Values.size()))
        return std::nullopt;
    TLiteralShape shape;
    int at = 0;
    for (const auto& [start, length] : p.Literals) {
        // For example, "...where b = 'x' and c = 7" gives the parts "...where b = ", " and c = "
        // and "", with the kinds string and integer.
        shape.FParts << text.mid(at, start - at);
        shape.FString.push_back(text.at(start) == QLatin1Char('\''));
        at = start + length;
    }
    shape.FParts << text.mid(at);
    return shape;
}

std::optional<QVariantList> TLiteralShape::Match(const QString& text) const
{
    const QChar* s = text.constData();
    const int n = int(text.size());
    QVariantList values;
    int at = 0;
    for (qsizetype k = 0;; ++k) {
        const QString& part = FParts.at(k);
        // Parts are compared with case, so a text differing only in keyword case does not match.
        if (n - at < part.size() || QStringView(s + at, part.size()) != part)
            return std::nullopt;
        if (k == 0)
            values.reserve(qsizetype(FString.size()));
        at += int(part.size());
        if (std::size_t(k) == FString.size())
            break;
        // Reads the string as ParameterizeSql does: up to the first quote that is not doubled,
        // with each doubled quote made single.
        if (FString[std::size_t(k)]) {
            if (at == n || s[at] != QLatin1Char('\''))
                return std::nullopt;
            bool doubled = false;
            int i = at + 1;
            for (;; i += 2) {
                const qsizetype close = text.indexOf(QLatin1Char('\''), i);
                if (close < 0)
                    return std::nullopt;
                i = int(close);
                if (i + 1 >= n || s[i + 1] != QLatin1Char('\''))
                    break;
                doubled = true;
            }
            QString value(s + at + 1, i - at - 1);
            if (doubled)
                value.replace(QStringLiteral("''"), QStringLiteral("'"));
            values.append(value);
            at = i + 1;
        } else {
            int i = at;
            while (i < n && IsDigitChar(s[i]))
                ++i;
            // Uses the same rule as ParameterizeSql's integers, so "7.5" or "7x" in this place
            // makes the text another shape.
            if (i == at || i - at > 18 || (i < n && (IsWordCharFast(s[i]) || s[i] == QLatin1Char('.'))))
                return std::nullopt;
            values.append(QStringView(s + at, i - at).toLongLong());
            at = i;
        }
    }
    // Text left after the last part makes another shape.
    if (at != n)
        return std::nullopt;
    return values;
}

} // namespace quarnhost
