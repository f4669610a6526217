#include "platform/win/IniFiles.h"

#include "platform/win/StrToInt.h"
#include "platform/win/TextCodec.h"

#include <QFile>
#include <QSaveFile>

#include <climits>
#include <stdexcept>

namespace {

bool SameName(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Integer text as the profile readers take it: a 32-bit value, hex up to 32 bits.
bool ParseIniInteger(const QString& Text, int& Value)
{
    qint64 V = 0;
    if (!TryStrToInt64(Text.trimmed(), V))
        return false;
    const bool Hex = Text.contains(u'$') || Text.contains(QLatin1String("0x"), Qt::CaseInsensitive);
    if (Hex ? (V < -0xFFFFFFFFLL || V > 0xFFFFFFFFLL) : (V < INT_MIN || V > INT_MAX))
        return false;
    Value = static_cast<int>(V);
    return true;
}

} // namespace

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName)
{
    Load();
}

void TIniFile::Load()
{
    FLines.clear();
    QFile File(FFileName);
    if (!File.open(QIODevice::ReadOnly))
        return; // a missing file reads as all defaults
    QByteArray Bytes = File.readAll();
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        FBom = true;
        Bytes.remove(0, 3);
    }
    QString Text;
    if (IsValidUtf8(Bytes)) {
        Text = QString::fromUtf8(Bytes);
    } else {
        FGbk = true;
        Text = GbkToString(Bytes);
    }
    FCrLf = Text.contains(QLatin1String("\r\n"));
    QStringList Raw = Text.split(u'\n');
    if (!Raw.isEmpty() && Raw.last().isEmpty())
        Raw.removeLast(); // the final line break ends the last line
    for (QString& R : Raw) {
        if (R.endsWith(u'\r'))
            R.chop(1);
        TLine Line;
        Line.Text = R;
        const QString T = R.trimmed();
        if (T.startsWith(u'[') && T.contains(u']')) {
            Line.IsSection = true;
            Line.Key = T.mid(1, T.indexOf(u']') - 1).trimmed();
        } else if (!T.startsWith(u';') && T.indexOf(u'=') > 0) {
            const int Eq = T.indexOf(u'=');
            Line.IsPair = true;
            Line.Key = T.left(Eq).trimmed();
            Line.Value = T.mid(Eq + 1).trimmed();
        }
        FLines.push_back(std::move(Line));
    }
}

void TIniFile::Save() const
{
    const QString Eol = FCrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString Text;
    for (const TLine& Line : FLines) {
        if (Line.IsSection && Line.Text.isEmpty())
            Text += u'[' + Line.Key + u']';
        else if (Line.IsPair && Line.Text.isEmpty())
            Text += Line.Key + u'=' + Line.Value;
        else
            Text += Line.Text;
        Text += Eol;
    }
    QByteArray Bytes = FGbk ? StringToGbk(Text) : Text.toUtf8();
    if (FBom)
        Bytes.prepend("\xEF\xBB\xBF");
    QSaveFile File(FFileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit())
        throw std::runtime_error(
            QStringLiteral("Unable to write to %1").arg(FFileName).toStdString());
}

int TIniFile::FindSection(const QString& Section) const
{
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].IsSection && SameName(FLines[i].Key, Section))
            return static_cast<int>(i);
    return -1;
}

int TIniFile::SectionEnd(int SectionLine) const
{
    std::size_t i = static_cast<std::size_t>(SectionLine) + 1;
    while (i < FLines.size() && !FLines[i].IsSection)
        ++i;
    return static_cast<int>(i);
}

int TIniFile::FindKey(int SectionLine, const QString& Ident) const
{
    const int End = SectionEnd(SectionLine);
    for (int i = SectionLine + 1; i < End; ++i)
        if (FLines[i].IsPair && SameName(FLines[i].Key, Ident))
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const
{
    const int S = FindSection(Section);
    if (S < 0)
        return Default;
    const int K = FindKey(S, Ident);
    return K < 0 ? Default : FLines[K].Value;
}

void TIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value)
{
    int S = FindSection(Section);
    if (S < 0) {
        TLine Header;
        Header.IsSection = true;
        Header.Key = Section;
        FLines.push_back(Header);
        S = static_cast<int>(FLines.size()) - 1;
    }
    const int K = FindKey(S, Ident);
    if (K >= 0) {
        FLines[K].Value = Value;
        FLines[K].Text.clear();
    } else {
        // After the section's last entry, so blank lines before the next section stay there.
        int At = SectionEnd(S);
        while (At - 1 > S && FLines[At - 1].Text.trimmed().isEmpty() && !FLines[At - 1].IsPair)
            --At;
        TLine Pair;
        Pair.IsPair = true;
        Pair.Key = Ident;
        Pair.Value = Value;
        FLines.insert(FLines.begin() + At, Pair);
    }
    Save();
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    int Value = 0;
    return ParseIniInteger(ReadString(Section, Ident, QString()), Value) ? Value : Default;
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& Section) const
{
    return FindSection(Section) >= 0;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    const int S = FindSection(Section);
    return S >= 0 && FindKey(S, Ident) >= 0;
}

QStringList TIniFile::ReadSection(const QString& Section) const
{
    QStringList Keys;
    const int S = FindSection(Section);
    if (S < 0)
        return Keys;
    const int End = SectionEnd(S);
    for (int i = S + 1; i < End; ++i)
        if (FLines[i].IsPair)
            Keys << FLines[i].Key;
    return Keys;
}

QStringList TIniFile::ReadSections() const
{
    QStringList Names;
    for (const TLine& Line : FLines)
        if (Line.IsSection)
            Names << Line.Key;
    return Names;
}

void TIniFile::EraseSection(const QString& Section)
{
    const int S = FindSection(Section);
    if (S < 0)
        return;
    FLines.erase(FLines.begin() + S, FLines.begin() + SectionEnd(S));
    Save();
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    const int S = FindSection(Section);
    if (S < 0)
        return;
    const int K = FindKey(S, Ident);
    if (K < 0)
        return;
    FLines.erase(FLines.begin() + K);
    Save();
}
