/*
 * Opens each file dialog in the folder a file was last chosen in, and stores the chosen file's
 * folder for the next dialog. FileDialogFolder reads the stored folder from a settings file in the
 * module's folder. If that folder is missing, it falls back to the documents folder and then to
 * the home folder. KeepFileDialogFolder writes the folder back, but not for a cancelled (empty)
 * result or an unchanged folder.
 */
#include "platform/widgets/FileDialogs.h"

#include "platform/win/IniFiles.h"
#include "platform/win/Module.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <exception>

namespace {

const QString Section = QStringLiteral("FileDialog");
const QString Key = QStringLiteral("LastFolder");

TIniFile Settings()
{
    return TIniFile(GetModuleFolder() + QuarnIniName);
}

} // namespace

QString FileDialogFolder()
{
    // Trimmed so that blanks around the stored value cannot make an existing folder fail the isDir
    // test.
    const QString Last = Settings().ReadString(Section, Key, QString()).trimmed();
    if (!Last.isEmpty() && QFileInfo(Last).isDir())
        return Last;
    const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !Documents.isEmpty() && QFileInfo(Documents).isDir() ? Documents : QDir::homePath();
}

void KeepFileDialogFolder(const QString& FileName)
{
    if (FileName.isEmpty())
        return;
    // For "C:/data/a.txt" this gives "C:/data". A relative name is resolved against the current
    // directory.
    const QString Folder = QFileInfo(FileName).absolutePath();
    TIniFile Ini = Settings();
    // An unchanged folder is not rewritten, so picking files from one folder again and again never
    // touches the file.
    if (Ini.ReadString(Section, Key, QString()) == Folder)
        return;
    try {
        Ini.WriteString(Section, Key, Folder);
    } catch (const std::exception&) {
        // A settings file that cannot be written costs the next dialog its folder, nothing more:
        // the file chosen is used all the same.
    }
}

QString AskOpenFileName(QWidget* Parent, const QString& Caption, const QString& Filter)
{
    const QString FileName = QFileDialog::getOpenFileName(Parent, Caption, FileDialogFolder(), Filter);
    KeepFileDialogFolder(FileName);
    return FileName;
}

QString AskSaveFileName(QWidget* Parent, const QString& Caption, const QString& FileName,
                        const QString& Filter, QString* Selected)
{
    // filePath joins the folder and the suggested name, for example "C:/docs" and "report.pdf"
    // give "C:/docs/report.pdf". An absolute FileName is passed through as it stands.
    const QString Chosen = QFileDialog::getSaveFileName(Parent, Caption, QDir(FileDialogFolder()).filePath(FileName),
                                                        Filter, Selected);
    KeepFileDialogFolder(Chosen);
    return Chosen;
}
