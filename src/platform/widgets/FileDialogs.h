#pragma once
// The file dialogs of the screens and the print preview. Each opens in the folder a file was
// last chosen in (key LastFolder of section [FileDialog] in the settings file), while that folder
// still exists, else in the user's documents folder; a file chosen keeps its folder for the next.

#include <QString>

class QWidget;

QString FileDialogFolder();
void KeepFileDialogFolder(const QString& FileName);

// A file to open, or empty when the user cancelled.
QString AskOpenFileName(QWidget* Parent, const QString& Caption, const QString& Filter);
// A file to save, offered as FileName in the dialog's folder; Selected takes the filter chosen.
QString AskSaveFileName(QWidget* Parent, const QString& Caption, const QString& FileName,
                        const QString& Filter, QString* Selected);
