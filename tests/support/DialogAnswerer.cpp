/*
 * Answers queued by PressButton, PressKey, Do and ChooseFile go into FPending, and each one arms
 * the poll timer through Arm. Poll waits for a visible modal widget other than the last one
 * answered, records it into FSeen with Describe, takes the first pending action and runs it on
 * that dialog. The timer stops when the queue is empty, or when no new dialog has appeared within
 * the timeout, which leaves the unused answers for the test to see. TUnansweredDialogWatch polls
 * on its own timer and fails the test on any modal widget that stays active for more than a
 * second.
 */
#include "support/DialogAnswerer.h"
#include "tools/KeyboardInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Used both as the timer interval and as the step added to FWaitedMs, so the wait is counted in
// ticks, not in clock time. With the default 5000 ms timeout, polling gives up on the 501st empty
// tick, when FWaitedMs reaches 5010.
constexpr int PollMs = 10;

QString PlainCaption(QString Text)
{
    // Every '&' is removed, so an escaped "&&" disappears too.
    return Text.remove(u'&');
}

// "否" names the button "否(&N)" as well: the accelerator suffix may be left out.
bool CaptionMatches(const QString& ButtonText, const QString& Wanted)
{
    const QString Plain = PlainCaption(ButtonText);
    const QString Want = PlainCaption(Wanted);
    if (Plain == Want)
        return true;
    // Strips one trailing parenthesised character from the button's caption only. The button
    // "否(&N)" becomes "否(N)" and then "否", which matches "否". A wanted "否(&N)" already matched on
    // the first comparison.
    static const QRegularExpression Accelerator(QStringLiteral("\\(.\\)$"));
    return QString(Plain).remove(Accelerator) == Want;
}

} // namespace

TDialogAnswerer::TDialogAnswerer(int TimeoutMs) : FTimeoutMs(TimeoutMs)
{
    FTimer.setInterval(PollMs);
    // Passing this as the context object drops the connection when the answerer is destroyed.
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
}

TDialogAnswerer::~TDialogAnswerer()
{
    FTimer.stop();
}

void TDialogAnswerer::Arm()
{
    // Arming again while polling keeps FLastDialog and the time already waited, so answers queued
    // mid-run do not restart the timeout.
    if (FTimer.isActive())
        return;
    // A dialog already open when the answers are queued is not the one they are for.
    FLastDialog = QApplication::activeModalWidget();
    FWaitedMs = 0;
    FTimer.start();
}

TDialogAnswerer& TDialogAnswerer::PressButton(const QString& CaptionOrName)
{
    FPending.push_back([CaptionOrName](QWidget* Dialog) {
        // The first button in findChildren order whose object name or caption matches is clicked,
        // wherever it is nested.
        for (QAbstractButton* Button : Dialog->findChildren<QAbstractButton*>()) {
            if (Button->objectName() == CaptionOrName
                || CaptionMatches(Button->text(), CaptionOrName)) {
                Button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << CaptionOrName.toStdString() << " in dialog "
                      << Dialog->windowTitle().toStdString();
        // Closing the dialog lets the code that opened it return, instead of blocking the test.
        Dialog->close();
    });
    Arm();
    return *this;
}

TDialogAnswerer& TDialogAnswerer::PressKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    FPending.push_back([Key, Modifiers](QWidget* Dialog) { KeyTo(Dialog, Key, Modifiers); });
    Arm();
    return *this;
}

TDialogAnswerer& TDialogAnswerer::Do(std::function<void(QWidget*)> Action)
{
    FPending.push_back(std::move(Action));
    Arm();
    return *this;
}

TDialogAnswerer& TDialogAnswerer::ChooseFile(const QString& Path)
{
    return Do([Path](QWidget* Dialog) {
        auto* name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A failed ASSERT returns only from this action, and the dialog is left open.
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->setText(Path);
        // The "\r" text makes the key event carry the text that Return produces.
        KeyTo(Dialog, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    });
}

QString TDialogAnswerer::Caption() const
{
    return FSeen.empty() ? QString() : FSeen.front().Caption;
}

QString TDialogAnswerer::Text() const
{
    return FSeen.empty() ? QString() : FSeen.front().Text;
}

TDialogSeen TDialogAnswerer::Describe(QWidget* Dialog)
{
    TDialogSeen Seen;
    Seen.Caption = Dialog->windowTitle();
    Seen.ClassName = QString::fromLatin1(Dialog->metaObject()->className());
    Seen.ObjectName = Dialog->objectName();
    // A message box reports its own text; any other dialog reports the non-empty texts of all its
    // labels, in findChildren order.
    if (auto* Box = qobject_cast<QMessageBox*>(Dialog)) {
        Seen.Text = Box->text();
    } else {
        QStringList Lines;
        for (QLabel* Label : Dialog->findChildren<QLabel*>())
            if (!Label->text().isEmpty())
                Lines << Label->text();
        Seen.Text = Lines.join(u'\n');
    }
    for (QAbstractButton* Button : Dialog->findChildren<QAbstractButton*>())
        Seen.Buttons << PlainCaption(Button->text());
    return Seen;
}

void TDialogAnswerer::Poll()
{
    if (FPending.empty()) {
        FTimer.stop();
        return;
    }
    QWidget* Dialog = QApplication::activeModalWidget();
    // A modal widget that is not yet visible is skipped and counted as waiting; the next tick
    // looks again.
    if (!Dialog || Dialog == FLastDialog || !Dialog->isVisible()) {
        FWaitedMs += PollMs;
        if (FWaitedMs > FTimeoutMs)
            FTimer.stop(); // the test sees the answers left unused
        return;
    }
    // Setting FLastDialog and popping the action before running it matters because the action may
    // open a nested modal loop. Polls inside that loop then answer only a new dialog, with the
    // next answer, and never this one again.
    FLastDialog = Dialog;
    FWaitedMs = 0;
    FSeen.push_back(Describe(Dialog));
    auto Action = std::move(FPending.front());
    FPending.erase(FPending.begin());
    if (FPending.empty())
        FTimer.stop();
    Action(Dialog);
}

TUnansweredDialogWatch::TUnansweredDialogWatch()
{
    FTimer.setInterval(100);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        QWidget* box = QApplication::activeModalWidget();
        if (box != FWatched || !box) {
            FWatched = box;
            FWatchedMs = 0;
            return;
        }
        // The first tick that sees a box only records it, so the box is closed on the eleventh
        // tick after that, at 1100 ms.
        if ((FWatchedMs += 100) > 1000) {
            auto* mb = qobject_cast<QMessageBox*>(box);
            ADD_FAILURE() << "unanswered dialog: " << box->windowTitle().toStdString() << " "
                          << (mb ? mb->text().toStdString() : std::string());
            box->close();
        }
    });
    FTimer.start();
}
