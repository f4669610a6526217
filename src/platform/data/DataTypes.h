#pragma once
// Field types, the data layer's exception and the text conversions that every dataset shares.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <stdexcept>

enum TFieldType { ftString, ftInteger, ftFloat, ftBoolean, ftDateTime };

// A data-access failure: unknown field, bad conversion, malformed packet, wrong state.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// One column of a dataset, a recordset or a data packet. Size counts characters of a string
// field (0: unlimited).
struct TFieldDef {
    QString Name;
    TFieldType DataType = ftString;
    int Size = 0;
};

// Shortest text that reads back to the same double: "12", "2.5", "-0.125".
QString FloatToText(double value);
// Text to number; raise "'<text>' is not a valid ... value" when the text does not convert.
double TextToFloat(const QString& text);
qint64 TextToInteger(const QString& text);
bool TextToBoolean(const QString& text);
// Datasets hold integers as doubles, which are exact for whole numbers up to 2^53 either way;
// a value beyond is refused where it enters rather than rounded.
bool IsExactInteger(double value);
bool IsExactInteger(qint64 value);
// A held number as an integer, without overflow for one beyond 64 bits (it saturates).
qint64 IntegerOf(double value);
QDateTime TextToDateTime(const QString& text);
// "yyyy-MM-dd hh:mm:ss", or "yyyy-MM-dd" when the time is midnight.
QString DateTimeToText(const QDateTime& value);

// Date-times are kept as milliseconds of a wall-clock reading (no time zone) so that they sort
// and compare as plain numbers.
double DateTimeToNumber(const QDateTime& value);
QDateTime NumberToDateTime(double value);

// A field's numeric display format ("0.00", "#,##0.00", "#.##%", sections, quoted literals), by
// the one formatter of NumberFormat.h; no format gives the field's plain text.
QString FormatFloatDisplay(const QString& format, double value);
