#pragma once
// The SQL text as tokens, for the host's readers of statement texts (the dialect adapter, the
// split of a read): blanks, comments, string literals, quoted names, words and single
// punctuation characters; concatenated, the tokens give the text back.

#include <QString>

#include <cstddef>
#include <vector>

namespace quarnhost {

enum class TTokKind { Space, Comment, String, Quoted, Word, Punct };

struct TToken {
    TTokKind Kind;
    QString Text;
};

bool IsWordChar(QChar c);
// Throws EHostSqlError on an unclosed comment or quote.
std::vector<TToken> Tokenize(const QString& s);
bool IsWord(const TToken& t, const char* word);
bool IsPunct(const TToken& t, char c);
bool IsBlank(const TToken& t);
bool IsNumber(const TToken& t);
// The index of the next significant token at or after i, or size() when none.
std::size_t NextSig(const std::vector<TToken>& toks, std::size_t i);

} // namespace quarnhost
