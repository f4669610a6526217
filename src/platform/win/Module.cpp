/*
 * Takes Qt's application folder and appends '/' when it is missing.
 */
#include "platform/win/Module.h"

#include <QCoreApplication>
#include <QDir>

QString GetModuleFolder()
{
    QString Folder = QCoreApplication::applicationDirPath();
    if (!Folder.endsWith(u'/'))
        Folder += u'/';
    return Folder;
}
