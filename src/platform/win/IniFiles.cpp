#include "platform/win/IniFiles.h"

#include "platform/data/StrToInt.h"
#include "platform/win/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Why the file could not be stored, and what the user can do about it. The file is stored by
// writing a new one beside it and putting it in its place, so its folder must be writable too.
QString WriteFailure(const QString& FileName)
{
    const QFileInfo File(FileName);
    const QString Folder = QDir::toNativeSeparators(File.absolutePath());
    const QString Head = QStringLiteral("不能写入设置文件 %1：").arg(QDir::toNativeSeparators(File.absoluteFilePath()));
    if (!QFileInfo(File.absolutePath()).isDir())
        return Head + QStringLiteral("文件夹 %1 不存在。请建立该文件夹，或让程序在允许写入的文件夹中运行。").arg(Folder);
    const bool FileLocked = File.exists() && !File.isWritable();
    if (!QFileInfo(File.absolutePath()).isWritable())
        return Head + QStringLiteral("文件夹 %1 不允许写入（保存设置时要在其中写入新文件）。请给予当前用户写入该文件夹%2的权限。")
                          .arg(Folder, FileLocked ? QStringLiteral("和该文件") : QString());
    if (FileLocked)
        return Head + QStringLiteral("该文件不允许写入。请去掉它的只读属性，或给予当前用户写入它的权限。");
    return Head + QStringLiteral("写入时出错。请确认该文件和它所在的文件夹允许写入，并且磁盘没有写满。");
}

} // namespace

TIniFile::TIniFile(const QString& FileName) : FFileName(FileName)
{
    Load();
}

namespace {

// Plausible GBK: every byte above 0x7F pairs up as a character of the GB2312 rows (first byte
// A1-A9 symbols or B0-F7 hanzi, second byte A1-FE), which is what Chinese settings hold. UTF-8
// text seldom has that shape: its continuation bytes run 80-BF and its characters are three
// bytes long. Short texts can have it ("说" in GBK is CB B5, also valid UTF-8): those read as
// GBK, which is why files written here carry a BOM.
bool IsPlausibleGbk(const QByteArray& Bytes)
{
    for (qsizetype i = 0; i < Bytes.size(); ++i) {
        const auto Lead = static_cast<unsigned char>(Bytes[i]);
        if (Lead < 0x80)
            continue;
        if (i + 1 == Bytes.size())
            return false;
        const auto Trail = static_cast<unsigned char>(Bytes[++i]);
        const bool Row = (Lead >= 0xA1 && Lead <= 0xA9) || (Lead >= 0xB0 && Lead <= 0xF7);
        if (!Row || Trail < 0xA1 || Trail > 0xFE)
            return false;
    }
    return true;
}

} // namespace

void TIniFile::Load()
{
    FLines.clear();
    QFile File(FFileName);
    QByteArray Bytes;
    if (File.open(QIODevice::ReadOnly))
        Bytes = File.readAll();
    if (Bytes.isEmpty()) {
        // A missing file reads as all defaults; the first write creates it.
        FBom = true;
        return;
    }
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        FBom = true;
        Bytes.remove(0, 3);
    }
    FGbk = !FBom && (!IsValidUtf8(Bytes) || IsPlausibleGbk(Bytes));
    FCrLf = Bytes.contains("\r\n");
    QList<QByteArray> Raw = Bytes.split('\n');
    if (Raw.last().isEmpty())
        Raw.removeLast(); // the final line break ends the last line
    for (QByteArray& R : Raw) {
        if (R.endsWith('\r'))
            R.chop(1);
        TLine Line;
        // A line break after the bytes, so that a GBK lead byte at the end reads as a bad
        // character instead of vanishing while the decoder waits for its second byte.
        Line.Text = FGbk ? GbkToString(R + '\n').chopped(1) : QString::fromUtf8(R);
        Line.Raw = std::move(R);
        Line.Read = true;
        const QString T = Line.Text.trimmed();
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

void TIniFile::Save(std::vector<TLine>&& Before)
{
    const QByteArray Eol = FCrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray Bytes;
    for (const TLine& Line : FLines) {
        if (Line.Read) {
            Bytes += Line.Raw;
        } else {
            const QString Text = Line.IsSection ? u'[' + Line.Key + u']'
                                 : Line.IsPair  ? Line.Key + u'=' + Line.Value
                                                : Line.Text;
            Bytes += FGbk ? StringToGbk(Text) : Text.toUtf8();
        }
        Bytes += Eol;
    }
    // A UTF-8 file without a BOM whose remaining bytes would now read as GBK (say its last
    // three-byte characters were removed) gets one, so that it stays UTF-8 when read again.
    const bool Bom = FBom || (!FGbk && IsPlausibleGbk(Bytes));
    if (Bom)
        Bytes.prepend("\xEF\xBB\xBF");
    QSaveFile File(FFileName);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit()) {
        // The object goes on to hold what the file holds, so a later write is not taken as done.
        FLines = std::move(Before);
        throw std::runtime_error(WriteFailure(FFileName).toStdString());
    }
    FBom = Bom;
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
    // As the profile functions do, a value already stored is not written again: a read-only file
    // holding it takes the write.
    if (const int Stored = S < 0 ? -1 : FindKey(S, Ident); Stored >= 0 && FLines[Stored].Value == Value)
        return;
    std::vector<TLine> Before = FLines;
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
        FLines[K].Read = false;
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
    Save(std::move(Before));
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
    std::vector<TLine> Before = FLines;
    FLines.erase(FLines.begin() + S, FLines.begin() + SectionEnd(S));
    Save(std::move(Before));
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    const int S = FindSection(Section);
    if (S < 0)
        return;
    const int K = FindKey(S, Ident);
    if (K < 0)
        return;
    std::vector<TLine> Before = FLines;
    FLines.erase(FLines.begin() + K);
    Save(std::move(Before));
}
