#pragma once
// Answers the next modal dialogs in a test: queue one answer per dialog expected, then run the
// code that opens them. A timer polls for a new QApplication::activeModalWidget() and applies the
// next answer to it; what each dialog showed is kept for the test to check.
//
//   TDialogAnswerer Answerer;
//   Answerer.PressButton("btnYes");          // by object name or caption ("&" ignored)
//   int Result = MessageBox(nullptr, "删除?", "提问", MB_YESNO);
//   EXPECT_EQ(Answerer.Caption(), "提问");

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

class QWidget;

struct TDialogSeen {
    QString Caption;     // window title
    QString Text;        // a message box's text; else the texts of the labels, one per line
    QStringList Buttons; // the captions of the buttons, "&" removed
    QString ClassName;   // the dialog's class, as its meta-object names it
    QString ObjectName;
};

class TDialogAnswerer : public QObject {
public:
    explicit TDialogAnswerer(int TimeoutMs = 5000);
    ~TDialogAnswerer() override;

    // Queue an answer for the next dialog. Each starts polling if it is not running yet.
    // A button is found by object name or caption; "&" and an accelerator suffix such as
    // "(&N)" may be left out of the caption.
    TDialogAnswerer& PressButton(const QString& CaptionOrName);
    // A key to the dialog, as the keyboard delivers it (KeyTo): to its focus widget, the dialog
    // itself when none has the focus.
    TDialogAnswerer& PressKey(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
    // Anything else: the action gets the dialog; it must close it.
    TDialogAnswerer& Do(std::function<void(QWidget* Dialog)> Action);
    // A file dialog: Path typed into its file name edit, then Enter.
    TDialogAnswerer& ChooseFile(const QString& Path);

    // Number of dialogs answered so far, and what they showed.
    int Answered() const { return static_cast<int>(FSeen.size()); }
    const std::vector<TDialogSeen>& Seen() const { return FSeen; }
    // The first answered dialog's caption and text ("" when none came).
    QString Caption() const;
    QString Text() const;
    // True when every queued answer has been used.
    bool Done() const { return FPending.empty(); }

private:
    void Poll();
    void Arm();
    static TDialogSeen Describe(QWidget* Dialog);

    QTimer FTimer;
    int FTimeoutMs;
    int FWaitedMs = 0;
    QPointer<QWidget> FLastDialog; // the dialog answered last (or open when polling started)
    std::vector<std::function<void(QWidget*)>> FPending;
    std::vector<TDialogSeen> FSeen;
};

// Fails the test on a modal dialog nobody answers, and closes it after a second, so that a test
// that did not expect a box ends instead of waiting for ever.
class TUnansweredDialogWatch {
public:
    TUnansweredDialogWatch();

private:
    QTimer FTimer;
    QPointer<QWidget> FWatched;
    int FWatchedMs = 0;
};
