/*
 * Shows host errors and gives access to INI files. ReadIni and WriteIni both resolve the file
 * through IniPath and open a new TIniFile on every call, so no file is held open between calls.
 */
#include "shell/global.h"

#include "platform/win/MessageBox.h"
#include "platform/win/Module.h"

QString ShowHostErrors(QWidget* Wnd, const QVariant& Errors, const QString& Prefix)
{
    const QString Text = HostErrorText(Errors, Prefix);
    // The text is built and returned even when Wnd is null, so a caller can use it without a box
    // appearing.
    if (Wnd)
        MessageBox(Wnd, Text, QStringLiteral("错误"), MB_OK | MB_ICONERROR);
    return Text;
}

QString IniPath(const QString& FileName, const QString& Dir)
{
    // Dir is joined to FileName with no separator, so it must end in one. For example, Dir
    // "C:\cfg\" with "a.ini" gives "C:\cfg\a.ini".
    if (!Dir.isEmpty() && Dir != QStringLiteral("\\"))
        return Dir + FileName;
    return GetModuleFolder() + FileName;
}

QString ReadIni(const QString& FileName, const QString& Section, const QString& Ident,
                const QString& Default, const QString& Dir)
{
    const TIniFile Ini(IniPath(FileName, Dir));
    return Ini.ReadString(Section, Ident, Default);
}

void WriteIni(const QString& FileName, const QString& Section, const QString& Ident,
              const QString& Value, const QString& Dir)
{
    TIniFile Ini(IniPath(FileName, Dir));
    Ini.WriteString(Section, Ident, Value);
}
