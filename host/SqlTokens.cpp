/*
 * Splits SQL text into tokens of six kinds: runs of blanks, line or block comments, single-quoted
 * strings, double-quoted or bracketed names, runs of word characters, and single punctuation
 * characters. No character is dropped, so joining the tokens gives the text back. The small
 * predicates below test a token's kind or text, and NextSig skips blanks and comments to the next
 * significant token.
 */
#include "host/SqlTokens.h"

#include "host/SqliteDb.h"

namespace quarnhost {

bool IsWordChar(QChar c)
{
    // '@', '#' and '$' count as word characters, so a parameter such as @x stays one Word token.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@')
        || c == QLatin1Char('#') || c == QLatin1Char('$');
}

std::vector<TToken> Tokenize(const QString& s)
{
    std::vector<TToken> out;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s.at(i).isSpace())
                ++i;
            out.push_back({TTokKind::Space, s.mid(start, i - start)});
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // The newline is not consumed here; it starts the following Space token.
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            out.push_back({TTokKind::Comment, s.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            // An unclosed block comment throws instead of taking in the rest of the text.
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                throw EHostSqlError(QStringLiteral("SQL 语句的注释没有结束"));
            i = end + 2;
            out.push_back({TTokKind::Comment, s.mid(start, i - start)});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            // Inside brackets a doubled ']' is no escape: the first ']' closes the name. Inside
            // quotes, 'it''s' stays one String token.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == close) {
                    // A doubled quote stands for itself inside the literal.
                    if (close != QLatin1Char(']') && i + 1 < n && s.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                throw EHostSqlError(QStringLiteral("SQL 语句的引号不配对"));
            out.push_back({c == QLatin1Char('\'') ? TTokKind::String : TTokKind::Quoted,
                           s.mid(start, i - start)});
        } else if (IsWordChar(c)) {
            while (i < n && IsWordChar(s.at(i)))
                ++i;
            out.push_back({TTokKind::Word, s.mid(start, i - start)});
        } else {
            // Each other character is its own Punct token, so "<=" gives two tokens.
            ++i;
            out.push_back({TTokKind::Punct, QString(c)});
        }
    }
    return out;
}

bool IsWord(const TToken& t, const char* word)
{
    return t.Kind == TTokKind::Word && t.Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsPunct(const TToken& t, char c) { return t.Kind == TTokKind::Punct && t.Text == QLatin1Char(c); }

bool IsBlank(const TToken& t) { return t.Kind == TTokKind::Space || t.Kind == TTokKind::Comment; }

bool IsNumber(const TToken& t)
{
    // Only unsigned runs of digits count: in "1.5" the dot is a Punct between two Words.
    if (t.Kind != TTokKind::Word || t.Text.isEmpty())
        return false;
    for (QChar c : t.Text)
        if (!c.isDigit())
            return false;
    return true;
}

std::size_t NextSig(const std::vector<TToken>& toks, std::size_t i)
{
    // Returns toks.size() when only blanks remain.
    while (i < toks.size() && IsBlank(toks[i]))
        ++i;
    return i;
}

} // namespace quarnhost
