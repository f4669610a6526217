/*
 * Filter texts are parsed into a tree of TFilterExpr nodes that is then evaluated once per store
 * row. The lexer splits the whole text into tokens first. A recursive-descent parser then builds
 * OR lists of AND lists of NOT chains over predicates: comparisons, LIKE, BETWEEN and
 * parenthesised groups. Operands are literals or store columns found through the caller's
 * resolver, and a column's type decides whether its cells read as UTF-8 text or as numbers. Quoted
 * dates that meet a date-time field become the same millisecond numbers the store holds. Every
 * error raises EDatabaseError carrying the 1-based position of the offending token.
 */
#include "platform/data/FilterExpr.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- LIKE

// Length of the UTF-8 character starting at p.
inline std::size_t CharLen(unsigned char c)
{
    // Classifies by the lead byte, so 'é' (lead byte 0xC3) counts as 2 bytes and ASCII counts as
    // 1.
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// Does `seg` (with _ wildcards) match text at position pos? Returns the end or npos.
std::size_t MatchSegmentAt(std::string_view text, std::size_t pos, std::string_view seg)
{
    // Literal pattern bytes are compared byte for byte, while a '_' steps over one whole UTF-8
    // character of the text, whatever its byte length.
    std::size_t i = pos;
    for (std::size_t j = 0; j < seg.size();) {
        if (i >= text.size())
            return std::string_view::npos;
        if (seg[j] == '_') {
            i += CharLen(static_cast<unsigned char>(text[i]));
            ++j;
        } else {
            if (text[i] != seg[j])
                return std::string_view::npos;
            ++i;
            ++j;
        }
    }
    // A '_' on a character cut short at the end can step past the text, and that counts as no
    // match.
    return i > text.size() ? std::string_view::npos : i;
}

// Leftmost match of seg at or after pos; sets end. Returns npos when none.
std::size_t FindSegment(std::string_view text, std::size_t pos, std::string_view seg, std::size_t& end)
{
    // With no '_' in the segment, a plain substring search finds the same leftmost match.
    if (seg.find('_') == std::string_view::npos) {
        const std::size_t f = text.find(seg, pos);
        if (f != std::string_view::npos)
            end = f + seg.size();
        return f;
    }
    // Candidate starts move by whole characters, so a match never begins inside a multi-byte
    // character.
    for (std::size_t p = pos; p <= text.size();) {
        const std::size_t e = MatchSegmentAt(text, p, seg);
        if (e != std::string_view::npos) {
            end = e;
            return p;
        }
        if (p == text.size())
            break;
        p += CharLen(static_cast<unsigned char>(text[p]));
    }
    return std::string_view::npos;
}

// Characters (UTF-8) in s, treating `_` as one character.
std::size_t SegChars(std::string_view s)
{
    // Each '_' is one byte and so counts as one character, the same as it matches.
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += CharLen(static_cast<unsigned char>(s[i])))
        ++n;
    return n;
}

}  // namespace

bool LikeMatch(std::string_view text, std::string_view pattern)
{
    // Splitting on '%' turns "a%b%c" into "a", "b", "c" and "%x" into "", "x". A pattern with no
    // '%' gives a single segment that must cover the whole text.
    std::vector<std::string_view> segs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == '%') {
            segs.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    if (segs.size() == 1)
        return MatchSegmentAt(text, 0, segs[0]) == text.size();
    // First segment anchored at the start.
    std::size_t pos = MatchSegmentAt(text, 0, segs.front());
    if (pos == std::string_view::npos)
        return false;
    // Last segment anchored at the end: find where it must start (counted in characters).
    const std::string_view last = segs.back();
    std::size_t lastStart = text.size();
    {
        // Steps back from the end by the last segment's character count, skipping continuation
        // bytes (10xxxxxx) so that lastStart lands on a character start. For "abc%de" against
        // "abcXde", the last segment "de" is 2 characters and lastStart becomes 4.
        std::size_t chars = SegChars(last);
        while (chars > 0) {
            // Keeps the last segment from overlapping the first. For "ab%ba" against "aba", pos is
            // 2 and the second step back reaches 2, so the match fails.
            if (lastStart <= pos)
                return false;
            --lastStart;
            while (lastStart > pos && (static_cast<unsigned char>(text[lastStart]) & 0xC0) == 0x80)
                --lastStart;
            --chars;
        }
        if (lastStart < pos || MatchSegmentAt(text, lastStart, last) != text.size())
            return false;
    }
    // The middle segments are searched leftmost-first, each after the previous one, within the
    // text before the last segment. A leftmost match never leaves less room for the segments that
    // follow.
    const std::string_view middle = text.substr(0, lastStart);
    for (std::size_t k = 1; k + 1 < segs.size(); ++k) {
        // An empty segment, from "%%", matches anywhere.
        if (segs[k].empty())
            continue;
        std::size_t end = 0;
        if (FindSegment(middle, pos, segs[k], end) == std::string_view::npos)
            return false;
        pos = end;
    }
    return true;
}

namespace {

// ---- values

struct TValue {
    // Str views text owned by the store or by a literal, so a TValue is used only within one
    // Evaluate call.
    bool IsNum = false;
    double Num = 0;
    std::string_view Str;
};

struct TOperand {
    virtual ~TOperand() = default;
    virtual TValue Get(const TRecordStore& s, int row) const = 0;
    virtual bool IsDate() const { return false; }
    // Against a date-time field a quoted date reads as a date-time.
    virtual void ReadAsDate() {}
};

// A null string reads as an empty view and a null number reads as 0, so the filters "Name = ''"
// and "Qty = 0" both pass null cells.
struct TFieldOperand : TOperand {
    int Col;
    TFieldType Type;
    TFieldOperand(int c, TFieldType t) : Col(c), Type(t) {}
    TValue Get(const TRecordStore& s, int row) const override
    {
        TValue v;
        if (Type == ftString) {
            if (!s.IsNull(row, Col))
                v.Str = s.Utf8(row, Col);
        } else {
            v.IsNum = true;
            v.Num = s.IsNull(row, Col) ? 0 : s.Number(row, Col);
        }
        return v;
    }
    bool IsDate() const override { return Type == ftDateTime; }
};

struct TLiteral : TOperand {
    std::string Text;
    bool IsNumber = false;
    double Num = 0;
    bool HasDate = false;
    double Date = 0;
    // Only a quoted literal that parsed as a date changes. Any other quoted literal keeps
    // comparing as text.
    void ReadAsDate() override
    {
        if (HasDate) {
            IsNumber = true;
            Num = Date;
        }
    }
    TValue Get(const TRecordStore&, int) const override
    {
        // Str always carries the token text, even for a number, so it is what gets compared when
        // the other side is non-numeric text.
        TValue v;
        v.IsNum = IsNumber;
        v.Num = Num;
        v.Str = Text;
        return v;
    }
};

// Trims spaces only and accepts a leading '+'. The whole remaining text must be the number, so
// "12abc" and "" are refused.
bool ParseNumber(std::string_view s, double& out)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (s.empty())
        return false;
    if (s.front() == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// -1, 0, 1
int CompareValues(const TValue& a, const TValue& b)
{
    if (a.IsNum && b.IsNum) {
        const double x = a.Num, y = b.Num;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Number against text compares numerically when the text parses: the text '10' against 9 gives
    // 1.
    if (a.IsNum != b.IsNum) {
        // Number against text: numerically when the text is a number.
        double other = 0;
        const TValue& t = a.IsNum ? b : a;
        if (ParseNumber(t.Str, other)) {
            const double x = a.IsNum ? a.Num : other;
            const double y = a.IsNum ? other : b.Num;
            return x < y ? -1 : x > y ? 1 : 0;
        }
    }
    // Otherwise both sides compare as UTF-8 bytes, case-sensitively, so 'B' sorts before 'a'. A
    // numeric field operand contributes an empty Str here.
    const int c = a.Str.compare(b.Str);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---- boolean nodes

enum class TOp { Eq, Ne, Lt, Le, Gt, Ge };

struct TCompare : TFilterExpr {
    TOp Op;
    std::unique_ptr<TOperand> A, B;
    bool Evaluate(const TRecordStore& s, int row) const override
    {
        const int c = CompareValues(A->Get(s, row), B->Get(s, row));
        switch (Op) {
        case TOp::Eq: return c == 0;
        case TOp::Ne: return c != 0;
        case TOp::Lt: return c < 0;
        case TOp::Le: return c <= 0;
        case TOp::Gt: return c > 0;
        case TOp::Ge: return c >= 0;
        }
        return false;
    }
};

struct TLike : TFilterExpr {
    std::unique_ptr<TOperand> A;
    std::string Pattern;
    bool Negate = false;
    bool Evaluate(const TRecordStore& s, int row) const override
    {
        const TValue v = A->Get(s, row);
        bool m;
        // A number is matched through its shortest text, so 125 matches '12%'. A date-time field
        // matches through its millisecond number.
        if (v.IsNum) {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v.Num);
            m = LikeMatch(std::string_view(buf, r.ptr - buf), Pattern);
        } else {
            m = LikeMatch(v.Str, Pattern);
        }
        return m != Negate;
    }
};

struct TBetween : TFilterExpr {
    std::unique_ptr<TOperand> A, Lo, Hi;
    bool Negate = false;
    bool Evaluate(const TRecordStore& s, int row) const override
    {
        const TValue v = A->Get(s, row);
        // Both bounds are inclusive.
        const bool in = CompareValues(v, Lo->Get(s, row)) >= 0 &&
                        CompareValues(v, Hi->Get(s, row)) <= 0;
        return in != Negate;
    }
};

struct TLogic : TFilterExpr {
    bool IsAnd = true;
    std::vector<std::unique_ptr<TFilterExpr>> Items;
    bool Evaluate(const TRecordStore& s, int row) const override
    {
        // AND stops at the first false item and OR at the first true one.
        for (const auto& i : Items)
            if (i->Evaluate(s, row) != IsAnd)
                return !IsAnd;
        return IsAnd;
    }
};

struct TNot : TFilterExpr {
    std::unique_ptr<TFilterExpr> Item;
    bool Evaluate(const TRecordStore& s, int row) const override { return !Item->Evaluate(s, row); }
};

// ---- lexer and parser

enum class TTok { End, Ident, String, Number, LParen, RParen, Op };

struct TToken {
    TTok Kind = TTok::End;
    QString Text;
    int Pos = 0;
};

class TParser {
public:
    // Lexing in the constructor makes any lexical error raise before parsing starts.
    TParser(const QString& text, const TRecordStore& store, const TFilterExpr::TResolver& resolve)
        : FText(text), FStore(store), FResolve(resolve)
    {
        Lex();
    }

    std::unique_ptr<TFilterExpr> Run()
    {
        auto e = ParseOr();
        if (Peek().Kind != TTok::End)
            Fail(QStringLiteral("unexpected '%1'").arg(Peek().Text));
        return e;
    }

private:
    [[noreturn]] void Fail(const QString& why) const
    {
        // Fail reports Peek's token. The lexer points FPos at the token it is failing on, so the
        // position names that token.
        throw EDatabaseError(QStringLiteral("Invalid filter expression \"%1\": %2 at position %3")
                                 .arg(FText, why)
                                 .arg(Peek().Pos + 1));
    }

    void Lex()
    {
        const QString& s = FText;
        int i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            TToken t;
            t.Pos = i;
            if (c == u'\'') {
                QString v;
                ++i;
                bool closed = false;
                while (i < s.size()) {
                    if (s[i] == u'\'') {
                        // A doubled quote inside a string is one quote: 'O''Brien' reads as
                        // O'Brien.
                        if (i + 1 < s.size() && s[i + 1] == u'\'') {
                            v += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    v += s[i++];
                }
                // The opening quote is pushed as the failing token so that the error points at
                // where the string began.
                if (!closed) {
                    FTokens.push_back(t);
                    FPos = static_cast<int>(FTokens.size()) - 1;
                    Fail(QStringLiteral("unterminated string"));
                }
                t.Kind = TTok::String;
                t.Text = v;
            } else if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit())) {
                const int b = i;
                i = NumberEnd(s, i);
                t.Kind = TTok::Number;
                t.Text = s.mid(b, i - b);
            } else if (c.isLetter() || c == u'_' || c == u'[') {
                const int b = i;
                // A bracketed name takes everything up to ']', spaces included, as in [Order
                // Date].
                if (c == u'[') {
                    const int e = s.indexOf(u']', i);
                    if (e < 0) {
                        FTokens.push_back(t);
                        FPos = static_cast<int>(FTokens.size()) - 1;
                        Fail(QStringLiteral("unterminated field name"));
                    }
                    t.Text = s.mid(i + 1, e - i - 1);
                    i = e + 1;
                } else {
                    // Bare names may contain letters, digits, '_' and '.'.
                    while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'.'))
                        ++i;
                    t.Text = s.mid(b, i - b);
                }
                t.Kind = TTok::Ident;
            } else if (c == u'(' || c == u')') {
                t.Kind = c == u'(' ? TTok::LParen : TTok::RParen;
                t.Text = c;
                ++i;
            } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
                QString op = c;
                ++i;
                // Takes a second '=' after any operator character, or '>' after '<', giving "<=",
                // ">=", "<>", "!=" and "==".
                if (i < s.size() && (s[i] == u'=' || (c == u'<' && s[i] == u'>'))) {
                    op += s[i];
                    ++i;
                }
                // A '!' not followed by '=' has no meaning.
                if (op == u"!") {
                    FTokens.push_back(t);
                    FPos = static_cast<int>(FTokens.size()) - 1;
                    Fail(QStringLiteral("unexpected '!'"));
                }
                t.Kind = TTok::Op;
                t.Text = op;
            } else if (c == u'-' || c == u'+') {
                // A signed number, as the condition builder writes any value that reads as one
                // ("-1e5", "+.5").
                const int b = i++;
                if (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
                    i = NumberEnd(s, i);
                t.Kind = TTok::Number;
                t.Text = s.mid(b, i - b);
                // A sign with no digit or point right after it, as in "- 5", is refused.
                if (t.Text.size() == 1) {
                    FTokens.push_back(t);
                    FPos = static_cast<int>(FTokens.size()) - 1;
                    Fail(QStringLiteral("unexpected '%1'").arg(c));
                }
            } else {
                // Any other character, such as '*' or '"', ends lexing with an error.
                t.Text = c;
                FTokens.push_back(t);
                FPos = static_cast<int>(FTokens.size()) - 1;
                Fail(QStringLiteral("unexpected character '%1'").arg(c));
            }
            FTokens.push_back(t);
        }
        // The End token sits at the text's length, so errors at the end report length + 1.
        TToken end;
        end.Pos = static_cast<int>(s.size());
        FTokens.push_back(end);
        FPos = 0;
    }

    // End of the digits, point and exponent of a number that starts at i.
    static int NumberEnd(const QString& s, int i)
    {
        // Digits and points are taken together, so "1.2.3" lexes as one number and is refused
        // later by ParseOperand.
        while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
            ++i;
        if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
            ++i;
            if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
                ++i;
            while (i < s.size() && s[i].isDigit())
                ++i;
        }
        return i;
    }

    const TToken& Peek() const { return FTokens[FPos]; }
    // Take never steps past the End token, so Peek keeps returning End once the text is used up.
    TToken Take() { return FTokens[FPos < static_cast<int>(FTokens.size()) - 1 ? FPos++ : FPos]; }
    bool IsKeyword(const char* kw) const
    {
        return Peek().Kind == TTok::Ident && Peek().Text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    // Looks ahead so that NOT is taken as part of NOT LIKE or NOT BETWEEN.
    bool IsKeywordAt(int k, const char* kw) const
    {
        return k < static_cast<int>(FTokens.size()) && FTokens[k].Kind == TTok::Ident &&
               FTokens[k].Text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    // OR binds looser than AND: "a=1 OR b=2 AND c=3" becomes OR(a=1, AND(b=2, c=3)). A run of ORs
    // forms one flat node, and a single operand is returned unwrapped.
    std::unique_ptr<TFilterExpr> ParseOr()
    {
        auto first = ParseAnd();
        if (!IsKeyword("OR"))
            return first;
        auto node = std::make_unique<TLogic>();
        node->IsAnd = false;
        node->Items.push_back(std::move(first));
        while (IsKeyword("OR")) {
            Take();
            node->Items.push_back(ParseAnd());
        }
        return node;
    }

    std::unique_ptr<TFilterExpr> ParseAnd()
    {
        auto first = ParseNot();
        if (!IsKeyword("AND"))
            return first;
        auto node = std::make_unique<TLogic>();
        node->Items.push_back(std::move(first));
        while (IsKeyword("AND")) {
            Take();
            node->Items.push_back(ParseNot());
        }
        return node;
    }

    // Each parenthesis and each NOT nests one level in the parser, the tree and its evaluation;
    // a text nested deeper than any condition is refused before it can exhaust the stack.
    static constexpr int kMaxDepth = 200;

    class TNesting {
    public:
        // Counts depth for the lifetime of one NOT or parenthesis, so sibling groups do not add
        // up.
        explicit TNesting(TParser& parser) : FParser(parser)
        {
            if (++FParser.FDepth > kMaxDepth)
                FParser.Fail(QStringLiteral("nested deeper than %1 levels").arg(kMaxDepth));
        }
        ~TNesting() { --FParser.FDepth; }
        TNesting(const TNesting&) = delete;
        TNesting& operator=(const TNesting&) = delete;

    private:
        TParser& FParser;
    };

    std::unique_ptr<TFilterExpr> ParseNot()
    {
        if (IsKeyword("NOT")) {
            const TNesting nesting(*this);
            Take();
            auto n = std::make_unique<TNot>();
            // Recursing allows "NOT NOT a=1".
            n->Item = ParseNot();
            return n;
        }
        return ParsePredicate();
    }

    std::unique_ptr<TFilterExpr> ParsePredicate()
    {
        if (Peek().Kind == TTok::LParen) {
            const TNesting nesting(*this);
            Take();
            auto e = ParseOr();
            if (Peek().Kind != TTok::RParen)
                Fail(QStringLiteral("')' expected"));
            Take();
            return e;
        }
        auto a = ParseOperand();
        bool negate = false;
        // NOT is taken here only before LIKE or BETWEEN. "a NOT = 1" reaches the check for a
        // missing operator.
        if (IsKeyword("NOT") && (IsKeywordAt(FPos + 1, "LIKE") || IsKeywordAt(FPos + 1, "BETWEEN"))) {
            Take();
            negate = true;
        }
        if (IsKeyword("LIKE")) {
            Take();
            // The pattern is the token text without its quotes, so a bare number such as 12 also
            // serves as a pattern.
            if (Peek().Kind != TTok::String && Peek().Kind != TTok::Number)
                Fail(QStringLiteral("a quoted pattern expected after LIKE"));
            auto n = std::make_unique<TLike>();
            n->A = std::move(a);
            n->Pattern = Take().Text.toStdString();
            n->Negate = negate;
            return n;
        }
        if (IsKeyword("BETWEEN")) {
            Take();
            auto n = std::make_unique<TBetween>();
            n->A = std::move(a);
            n->Lo = ParseOperand();
            if (!IsKeyword("AND"))
                Fail(QStringLiteral("AND expected in BETWEEN"));
            Take();
            n->Hi = ParseOperand();
            n->Negate = negate;
            // The bounds are read as dates only when the tested operand is a date-time field.
            if (n->A->IsDate()) {
                n->Lo->ReadAsDate();
                n->Hi->ReadAsDate();
            }
            return n;
        }
        if (Peek().Kind != TTok::Op)
            Fail(QStringLiteral("an operator expected"));
        const QString op = Take().Text;
        auto n = std::make_unique<TCompare>();
        n->Op = op == u"=" ? TOp::Eq
              : (op == u"<>" || op == u"!=") ? TOp::Ne
              : op == u"<" ? TOp::Lt
              : op == u"<=" ? TOp::Le
              : op == u">" ? TOp::Gt
              : op == u">=" ? TOp::Ge
              : TOp::Eq;
        // "==" lexes as one token and is refused rather than read as '='.
        if (op == u"=<" || op == u"=>" || op == u"==")
            Fail(QStringLiteral("unknown operator '%1'").arg(op));
        n->A = std::move(a);
        n->B = ParseOperand();
        // Either side may be the date-time field; the other side is then converted if it holds a
        // quoted date.
        if (n->A->IsDate())
            n->B->ReadAsDate();
        else if (n->B->IsDate())
            n->A->ReadAsDate();
        return n;
    }

    std::unique_ptr<TOperand> ParseOperand()
    {
        const TToken t = Peek();
        if (t.Kind == TTok::String || t.Kind == TTok::Number) {
            Take();
            auto lit = std::make_unique<TLiteral>();
            lit->Text = t.Text.toStdString();
            if (t.Kind == TTok::Number) {
                // A number token that does not convert in full, such as "1.2.3" or "1e", is
                // refused.
                lit->IsNumber = ParseNumber(lit->Text, lit->Num);
                if (!lit->IsNumber)
                    Fail(QStringLiteral("'%1' is not a number").arg(t.Text));
            } else {
                // Every quoted literal is tried as a date. When the text is not a date, the
                // literal stays plain text, and HasDate only matters against a date-time field.
                try {
                    lit->Date = DateTimeToNumber(TextToDateTime(t.Text));
                    lit->HasDate = true;
                } catch (const EDatabaseError&) {
                }
            }
            return lit;
        }
        if (t.Kind == TTok::Ident) {
            // A keyword in value position, as in "a = AND", is refused.
            static const char* const reserved[] = {"AND", "OR", "NOT", "LIKE", "BETWEEN"};
            for (const char* r : reserved)
                if (t.Text.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
                    Fail(QStringLiteral("a value expected before %1").arg(t.Text));
            Take();
            // The resolver returns a store column, or a negative number for an unknown name.
            const int col = FResolve(t.Text);
            if (col < 0) {
                // Steps back so that the error position points at the unknown name.
                --FPos;
                Fail(QStringLiteral("field '%1' not found").arg(t.Text));
            }
            // The column's type from the store's field definitions decides whether its cells read
            // as text or as numbers.
            return std::make_unique<TFieldOperand>(col, FStore.FieldDefs()[col].DataType);
        }
        Fail(t.Kind == TTok::End ? QStringLiteral("a value expected at the end")
                                 : QStringLiteral("a value expected, found '%1'").arg(t.Text));
    }

    QString FText;
    const TRecordStore& FStore;
    const TFilterExpr::TResolver& FResolve;
    std::vector<TToken> FTokens;
    int FPos = 0;
    int FDepth = 0;
};

}  // namespace

std::shared_ptr<const TFilterExpr> TFilterExpr::Parse(const QString& text, const TRecordStore& store,
                                                      const TResolver& resolve)
{
    TParser p(text, store, resolve);
    // The tree is held as const behind a shared_ptr, so one parsed filter can be shared by its
    // holders.
    return std::shared_ptr<const TFilterExpr>(p.Run());
}
