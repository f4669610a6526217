/*
 * Builds the shared dialog of the two column choosers: a checked list view over the top 169
 * pixels, a two-pixel green shape under it and four buttons in a row below. The select-all and
 * select-none buttons tick or untick every list item in place. OK calls the pure virtual
 * btnOKClick that each chooser supplies. Cancel and closing the window both end the dialog with
 * result 2, while Esc is swallowed. Subclasses fill ltvChoose and read it back.
 */
#include "grids/ChooserForm.h"

#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/ScreenPosition.h"


#include <QKeyEvent>


namespace {

// Every button sits at y 176, below the line at 169, and is 64 wide; only Left differs, so the
// four calls place them at 24, 93, 162 and 232.
TFlatButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, int Left)
{
    auto* b = new TFlatButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setGeometry(Left, 176, 64, 23);
    b->SetColorBorder(clGreen);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TChooserForm::TChooserForm(QWidget* Owner, const char* Name, const char* ShapeName)
    : QDialog(Owner)
{
    setObjectName(QLatin1String(Name));
    setWindowTitle(QStringLiteral("选择项目"));
    setFixedSize(312, 204);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorToQColor(14614267));
    setPalette(pal);

    ltvChoose = new TListView(this);
    ltvChoose->setObjectName(QStringLiteral("ltvChoose"));
    ltvChoose->SetViewStyle(TListView::vsList);
    ltvChoose->SetCheckboxes(true);
    ltvChoose->SetColor(14614267);
    ltvChoose->setFrameShape(QFrame::NoFrame);
    ltvChoose->setGeometry(0, 0, 312, 169);

    FShape = new TShape(this);
    FShape->setObjectName(QLatin1String(ShapeName));
    FShape->SetPenColor(clGreen);
    FShape->setGeometry(0, 169, 312, 2);

    btnAll = MakeButton(this, "btnAll", QStringLiteral("全  选(&A)"), 24);
    btnno = MakeButton(this, "btnno", QStringLiteral("全不选(&N)"), 93);
    btnok = MakeButton(this, "btnok", QStringLiteral("确  定(&O)"), 162);
    btncancel = MakeButton(this, "btncancel", QStringLiteral("取  消(&C)"), 232);
    // Cancel has no click handler bound here; only its modal result is set.
    btncancel->SetModalResult(2);

    btnAll->OnClick = [this] { btnAllClick(); };
    btnno->OnClick = [this] { btnNoClick(); };
    // btnOKClick is pure virtual in this class, but the lambda calls it only on a click, when the
    // derived chooser is fully built, so the override runs.
    btnok->OnClick = [this] { btnOKClick(); };
}

void TChooserForm::btnAllClick()
{
    for (int i = 0; i < ltvChoose->Count(); ++i)
        ltvChoose->Item(i)->SetChecked(true);
}

void TChooserForm::btnNoClick()
{
    for (int i = 0; i < ltvChoose->Count(); ++i)
        ltvChoose->Item(i)->SetChecked(false);
}

void TChooserForm::FormKeyDown(int& Key)
{
    if (Key == vk::Escape)
        done(2);
}

void TChooserForm::keyPressEvent(QKeyEvent* Event)
{
    // Esc does not close the choosers.
    if (Event->key() == Qt::Key_Escape) {
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TChooserForm::showEvent(QShowEvent* Event)
{
    // The choosers open in the middle of the screen, not over the grid that owns them.
    QDialog::showEvent(Event);
    CentreOnScreen(this);
}

void TChooserForm::reject()
{
    // Closing from the title bar or any other reject also ends with 2, the same result as Cancel.
    done(2);
}
