#pragma once
// The host's main window: one tool-bar button and one menu entry per screen of the plug-in, the
// panel a screen fills, and the control the plug-in tells when a screen closes.

#include "shell/QuarnEntry.h"
#include "model/VornaskMIS_TLB.h"

#include <QLibrary>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <array>

class QAction;
class QCloseEvent;
class QTranslator;

// Qt's own dialogs and buttons (the import's file dialog among them) in the screens' language, from
// Qt's translations; null when they are not installed. The application owns the translator.
QTranslator* InstallQtTranslations();

// The control that receives the close notice of a screen.
class THostCloseNotice : public QWidget {
    Q_OBJECT
public:
    explicit THostCloseNotice(QWidget* Parent = nullptr);

signals:
    void ScreenClosed();

protected:
    bool event(QEvent* Event) override;
};

class THostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    THostMainWindow(ICoorDispPtr Host, const QString& OperatorCode, QWidget* Parent = nullptr);
    ~THostMainWindow() override;

    // Loads the plug-in and resolves its seven entry points; false with the reason otherwise.
    bool LoadPlugin(const QString& LibraryPath, QString& Error);
    // Opens screen Index of QuarnEntries (closing the one open first); false when it did not open.
    bool OpenScreen(int Index);
    // Closes the open screen as its own exit button does, question included; false when the
    // screen stays open.
    bool CloseScreen();

    QWidget* Panel() const { return FPanel; }
    THostCloseNotice* CloseNotice() const { return FCloseNotice; }
    // The screen now in the panel, if any.
    QWidget* Screen() const { return FScreen; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void ScreenClosed();

    ICoorDispPtr FHost;
    QString FOperatorCode;
    QLibrary FLibrary;
    std::array<TGetQuarnForm, QuarnEntries.size()> FEntries{};
    std::array<QAction*, QuarnEntries.size()> FActions{};
    QWidget* FPanel = nullptr;
    THostCloseNotice* FCloseNotice = nullptr;
    QPointer<QWidget> FScreen;
};
