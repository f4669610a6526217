/*
 * Checks and converts text with Qt's string decoders. The validity checks decode statelessly and
 * read the error flag afterwards. GBK conversions use GB18030 and fall back to the local 8-bit
 * encoding when Qt lacks that codec.
 */
#include "platform/win/TextCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

bool IsValidUtf8(const QByteArray& Bytes)
{
    // Stateless makes an incomplete sequence at the end count as an error instead of being held
    // for more input.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result becomes a QString.
    const QString Decoded = Decoder.decode(Bytes);
    Q_UNUSED(Decoded);
    return !Decoder.hasError();
}

bool IsValidGbk(const QByteArray& Bytes)
{
    QStringDecoder Decoder("GB18030", QStringDecoder::Flag::Stateless);
    // When Qt lacks the codec, the check answers false.
    if (!Decoder.isValid())
        return false;
    const QString Decoded = Decoder.decode(Bytes);
    Q_UNUSED(Decoded);
    return !Decoder.hasError();
}

QString GbkToString(const QByteArray& Bytes)
{
    // A stateful decoder holds back a trailing incomplete sequence instead of reporting it.
    QStringDecoder Decoder("GB18030");
    if (!Decoder.isValid())
        return QString::fromLocal8Bit(Bytes);
    return Decoder.decode(Bytes);
}

QByteArray StringToGbk(const QString& Text)
{
    QStringEncoder Encoder("GB18030");
    if (!Encoder.isValid())
        return Text.toLocal8Bit();
    return Encoder.encode(Text);
}

QString EchoText(const QString& Value)
{
    constexpr int kMax = 40;
    QString s = Value.left(kMax);
    // Control characters, line breaks included, become blanks so the echo stays on one line.
    for (QChar& c : s)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    if (Value.size() > kMax)
        s += QChar(0x2026);
    return s;
}
