#pragma once
// Unit global: small routines every unit uses (model/GlobalText.h, which needs no screen), INI
// access, and the display of a host's failure.

#include "model/GlobalText.h"
#include "platform/win/IniFiles.h"

#include <QString>
#include <QVariant>

class QWidget;

// HostErrorText of Errors and Prefix, shown in an "错误" box owned by Wnd unless Wnd is null;
// returns the text.
QString ShowHostErrors(QWidget* Wnd, const QVariant& Errors, const QString& Prefix);

// Dir "" or "\" means the folder of the host executable; otherwise the file is Dir + FileName.
QString ReadIni(const QString& FileName, const QString& Section, const QString& Ident,
                const QString& Default, const QString& Dir);
void WriteIni(const QString& FileName, const QString& Section, const QString& Ident,
              const QString& Value, const QString& Dir);
// The path ReadIni and WriteIni use.
QString IniPath(const QString& FileName, const QString& Dir);

