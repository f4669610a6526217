/*
 * Lets the user tick which columns of a string grid are shown. Each show lists the columns whose
 * Tag is 0 under their plain header text and keeps the column index in the item's image index. OK
 * sets each column's visibility through that index, then closes with 6.
 */
#include "grids/UnitChooseFields.h"

#include "grids/AdvColumnGridEx.h"
#include "platform/widgets/ListView.h"
#include "shell/UnitColorOption.h"

TFrmChooseFields::TFrmChooseFields(QWidget* Owner)
    : TChooserForm(Owner, "FrmChooseFields", "Shape")
{
}

void TFrmChooseFields::showEvent(QShowEvent* Event)
{
    TChooserForm::showEvent(Event);
    FormShow();
}

void TFrmChooseFields::FormShow()
{
    ltvChoose->Clear();
    if (Grid) {
        for (int c = 0; c < Grid->ColCount(); ++c) {
            const TGridColumnItem* column = Grid->Columns()[c];
            if (column->Tag() != 0)
                continue;
            QString caption = TAdvColumnGridEx::StripTags(column->Header());
            // Example: with two fixed rows, header "数量" and a second-row cell "箱" give "数量|箱"; a
            // cell equal to the header adds nothing.
            if (Grid->FixedRows() >= 2)
                for (int r = 1; r < Grid->FixedRows(); ++r)
                    if (Grid->Cells(c, r).trimmed() != column->Header().trimmed())
                        caption += QLatin1Char('|') + Grid->Cells(c, r);
            TListItem* item = ltvChoose->AddItem();
            item->SetCaption(caption);
            item->SetChecked(ColumnVisible(column));
            item->SetImageIndex(c);
        }
    }
    ApplyColorOption(this);
}

void TFrmChooseFields::btnOKClick()
{
    if (Grid)
        for (int i = 0; i < ltvChoose->Count(); ++i) {
            const TListItem* item = ltvChoose->Item(i);
            if (TGridColumnItemEx* column = Grid->Column(item->ImageIndex()))
                column->SetVisible(item->Checked());
        }
    done(6);
}
