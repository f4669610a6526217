#pragma once
// Profile file with the semantics the settings were written under: one file, sections and keys
// matched without regard to case, raw values (no quoting, no escaping), a missing file, section or
// key reads the default, an empty value reads as empty. Writes create file and section and keep
// the rest of the file as it was, byte for byte. A file is UTF-8 when it starts with a BOM, or
// when it is valid UTF-8 and does not read as plausible GBK; any other is GBK (see Load). A write
// keeps the file's encoding, also for the next read: a UTF-8 file whose bytes would then read as
// GBK gets a BOM. A file this class creates is UTF-8 with a BOM. Every write stores the file at
// once, except one of a value the key already holds; a failed store throws std::runtime_error,
// whose message (in Chinese) names the file and what must be writable.

#include <QString>
#include <QStringList>

#include <vector>

class TIniFile {
public:
    explicit TIniFile(const QString& FileName);

    QString FileName() const { return FFileName; }

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    // The value as an integer (decimal or $hex); the default when it is not one.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    // "0" is false, any other integer true; a value that is no integer reads the default.
    // Writing stores "1" or "0".
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteBool(const QString& Section, const QString& Ident, bool Value);

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // The keys of a section in file order; empty when the section is missing.
    QStringList ReadSection(const QString& Section) const;
    QStringList ReadSections() const;
    void EraseSection(const QString& Section);
    void DeleteKey(const QString& Section, const QString& Ident);

    // True when the file was read (or will be written) as GBK.
    bool IsGbk() const { return FGbk; }

private:
    struct TLine {
        QByteArray Raw;    // the line's bytes as read, without the line break
        bool Read = false; // unchanged since read: written back as Raw
        QString Text;      // the line as read, for lines that are not key=value
        QString Key;       // empty for section headers, comments and blank lines
        QString Value;
        bool IsSection = false;
        bool IsPair = false;
    };

    void Load();
    // Stores the lines; when that fails they return to Before and the failure is thrown.
    void Save(std::vector<TLine>&& Before);
    int FindSection(const QString& Section) const;
    int SectionEnd(int SectionLine) const;
    int FindKey(int SectionLine, const QString& Ident) const;

    QString FFileName;
    std::vector<TLine> FLines;
    bool FGbk = false;
    bool FBom = false;
    bool FCrLf = false;
};

// The one settings file of the screens (and of the report stand-in), beside the host's program.
inline const QString QuarnIniName = QStringLiteral("Vornaskpos.ini");
