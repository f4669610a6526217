/*
 * Lets the user tick which columns of a data-aware grid are shown. Each show rebuilds the list
 * from the grid's columns whose Tag is 0 and stores each column's index in the item's image index.
 * OK maps the items back through that index and closes with 6. It refuses when no more columns are
 * ticked than are frozen.
 */
#include "grids/UnitChooseDBFields.h"

#include "platform/data/DataSet.h"
#include "platform/widgets/DBGridEh.h"
#include "platform/widgets/ListView.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MessageBox.h"
#include "shell/UnitColorOption.h"

TFrmChooseDBFields::TFrmChooseDBFields(QWidget* Owner)
    : TChooserForm(Owner, "FrmChooseDBFields", "bizShape")
{
    FormCreate();
}

void TFrmChooseDBFields::FormCreate()
{
    ApplyColorOption(this);
}

void TFrmChooseDBFields::showEvent(QShowEvent* Event)
{
    TChooserForm::showEvent(Event);
    FormShow();
}

void TFrmChooseDBFields::FormShow()
{
    ltvChoose->Clear();
    // Grid is a QPointer, so a grid that has been destroyed leaves the list empty.
    if (!Grid)
        return;
    for (int i = 0; i < Grid->Columns().Count(); ++i) {
        const TColumnEh* column = Grid->Columns()[i];
        if (column->Tag() != 0)
            continue;
        TListItem* item = ltvChoose->AddItem();
        item->SetCaption(column->TitleCaption());
        item->SetChecked(column->Visible());
        item->SetImageIndex(i);
    }
}

void TFrmChooseDBFields::btnOKClick()
{
    int ticked = 0;
    for (int i = 0; i < ltvChoose->Count(); ++i)
        if (ltvChoose->Item(i)->Checked())
            ++ticked;
    // Example: with 2 frozen columns, ticking 2 warns and keeps the chooser open, while ticking 3
    // applies the change.
    if (Grid && Grid->FrozenCols() >= ticked) {
        MessageBox(this, QStringLiteral("所选列数必须大于固定列数!"), QStringLiteral("警告"), MB_ICONWARNING);
        return;
    }
    // A failure is shown and the chooser still closes.
    GuardEvent(this, [this] {
        if (Grid)
            for (int i = 0; i < ltvChoose->Count(); ++i) {
                const TListItem* item = ltvChoose->Item(i);
                Grid->Columns()[item->ImageIndex()]->SetVisible(item->Checked());
            }
    });
    done(6);
}
