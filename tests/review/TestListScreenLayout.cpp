// Both list screens laid out with fixture rows: every caption of the date panel and the tool bar
// fits its control. With QUARN_REVIEW_SHOTS naming a folder, the screens are saved there as PNG.
#include "ReviewTestSide.h"

#include "grids/AdvDBEh.h"
#include "platform/widgets/FlatControls.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

void ExpectCaptionsFit(QWidget* Screen)
{
    // Labels of other top-level windows found as children are skipped. Any visible, captioned
    // control narrower than its sizeHint fails, with its text in the message.
    for (QLabel* Label : Screen->findChildren<QLabel*>()) {
        if (Label->isVisible() && !Label->text().isEmpty() && Label->window() == Screen->window()) {
            EXPECT_GE(Label->width(), Label->sizeHint().width()) << Label->text().toStdString();
        }
    }
    // Buttons are filtered only by visibility and caption; a hidden button's width is not checked.
    for (QAbstractButton* Button : Screen->findChildren<QAbstractButton*>()) {
        if (Button->isVisible() && !Button->text().isEmpty()) {
            EXPECT_GE(Button->width(), Button->sizeHint().width()) << Button->text().toStdString();
        }
    }
}

void Shoot(QWidget* Screen, const QString& Name)
{
    // Without the variable nothing is saved. grab renders the screen as shown, and the ".png" in
    // the name sets the file format.
    const QString Folder = qEnvironmentVariable("QUARN_REVIEW_SHOTS");
    if (!Folder.isEmpty()) {
        EXPECT_TRUE(Screen->grab().save(QDir(Folder).filePath(Name)));
    }
}

// The answerer is armed before F2 because the condition dialog is answered inside KeyTo.
void SearchAll(QWidget* Grid)
{
    TDialogAnswerer Answerer;
    Answerer.Do(FillConditions({}));
    KeyTo(Grid, Qt::Key_F2);
}

} // namespace

TEST(ListScreenLayout, CaptionsFitTheirControls)
{
    RemoveScreenIni();
    TReviewSide Side;
    {
        auto* Screen = Side.Open<TFrmOrdanixBillSearch>();
        Flush();
        Screen->CBoxwait->SetChecked(true);
        Screen->edtrzrq_b->SetDate(QDate(2025, 12, 1));
        SearchAll(Screen->dgdView);
        // Both optional panels are made visible before measuring: btnShow shows the condition text
        // and view 2 adds head controls. activated(2) is called after setCurrentIndex so the
        // screen's handling of a user's pick runs too.
        Screen->btnShow->Click();
        Screen->CBselect->setCurrentIndex(2);
        Screen->CBselect->activated(2);
        Flush();
        ExpectCaptionsFit(Screen);
        Shoot(Screen, QStringLiteral("bill_search.png"));
        Screen->close();
        Flush();
    }
    {
        auto* Screen = Side.Open<TFrmOrdanixSomeAffirm>();
        Flush();
        // Rdoend is clicked before the search and N1 triggered after it, so the captions are
        // measured in that state.
        Screen->Rdoend->click();
        Screen->edtrzrq_b->SetDate(QDate(2025, 12, 1));
        SearchAll(Screen->dgdView);
        Screen->N1->trigger();
        Flush();
        ExpectCaptionsFit(Screen);
        Shoot(Screen, QStringLiteral("some_affirm.png"));
        Screen->close();
        Flush();
    }
    // Removed again so the layout saved on close does not reach another test.
    RemoveScreenIni();
}
