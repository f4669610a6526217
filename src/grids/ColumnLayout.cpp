/*
 * Helpers that turn grid column headers into INI keys, and read and write the "flag,width" layout
 * values stored under them.
 */
#include "grids/ColumnLayout.h"

QString StripTags(const QString& Header)
{
    QString s = Header;
    // Adjacent tags are merged first: "<P><B>名称</B></P>" becomes "<PB>名称</B/P>", so the text after
    // the first '>' and before the next '<' is 名称; without the merge that text would be empty.
    while (s.contains(QStringLiteral("><")))
        s.remove(QStringLiteral("><"));
    const int gt = s.indexOf(QLatin1Char('>'));
    if (gt >= 0)
        s = s.mid(gt + 1);
    const int lt = s.indexOf(QLatin1Char('<'));
    if (lt >= 0)
        s = s.left(lt);
    return s;
}

QString ColumnLayoutKey(const QString& Header, int FixedRows, const QString& SecondRowCell)
{
    QString key = StripTags(Header);
    if (FixedRows == 2 && SecondRowCell != key)
        key += QLatin1Char('|') + SecondRowCell;
    return key.isEmpty() ? QStringLiteral("12345") : key;
}

TLayoutValue ParseLayoutValue(const QString& Value)
{
    const int comma = Value.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {QString(), Value};
    return {Value.left(comma), Value.mid(comma + 1)};
}

QString LayoutValueText(bool Visible, int Width)
{
    return (Visible ? QStringLiteral("1,") : QStringLiteral("0,")) + QString::number(Width);
}

QString LayoutDir(const QString& Dir)
{
    // A folder of this system ends in "/"; one written for Windows in "\".
    if (Dir.endsWith(QLatin1Char('\\')) || Dir.endsWith(QLatin1Char('/')))
        return Dir;
    // Any other ending gets a backslash appended.
    return Dir + QLatin1Char('\\');
}
