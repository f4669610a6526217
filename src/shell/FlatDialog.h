#pragma once
// Unit FlatDialog: the message box and the two input boxes drawn with the flat controls and
// coloured from section ColorOption of "Vornaskpos.ini".

#include "platform/widgets/Colors.h"
#include "platform/widgets/KeyCodes.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>

class QFontMetrics;
class QKeyEvent;
class QShowEvent;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// In the order the buttons are laid out.
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll,
                  mbYesToAll, mbHelp };
using TMsgDlgButtons = std::set<TMsgDlgBtn>;

// Border colour of the buttons and edits, and the background of the boxes.
extern TColor DialogLineColor;
extern TColor DialogBackColor;

// Average character width (of A-Z and a-z) and character height: the base of the dialog units.
QSize GetAveCharSize(const QFontMetrics& Metrics);

// The form of all three boxes: Enter closes it with 1, Esc with 2, whatever its buttons.
class TFlatDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TFlatDialogForm(QWidget* Owner = nullptr);
    // Enter and Esc as the boxes' key handler sees them (Key set to 0 once handled).
    void DialogKeyDown(int& Key);

    TNotifyEvent OnShow{this};

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
};

class TMessageForm : public TFlatDialogForm {
    Q_OBJECT
public:
    // Reads backcolor into DialogBackColor every time, whatever colorstyle says.
    explicit TMessageForm(QWidget* Owner = nullptr);
};

std::unique_ptr<TMessageForm> CreateFlatMessageDialog(const QString& Msg, TMsgDlgType DlgType,
                                                      const TMsgDlgButtons& Buttons);
int FlatMessageDlgPosHelp(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                          int HelpCtx, int X, int Y, const QString& HelpFile);
int FlatMessageDlg(const QString& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                   int HelpCtx);

// True and Value := the edited text when closed with OK; false and Value unchanged otherwise.
bool FlatInputQuery(const QString& Caption, const QString& Prompt, QString& Value,
                    QChar PasswordChar = QChar());
bool FlatInputQueryDefault(const QString& Caption, const QString& Prompt, const QString& Default,
                           QString& Value);
// Style 0: pick only; 1 (and any other value): editable. Value := the item chosen, on OK only.
void FlatInputCombo(const QString& Caption, const QString& Prompt, const QStringList& Items,
                    int Style, QString& Value);
