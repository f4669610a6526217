/*
 * Host side of the list-screen tests. TReviewSide builds a fixture database, a SQLite host, a
 * scripted host wrapping it and a shown host window holding the panel and control that screens
 * open into. The mouse helpers send synthetic events straight to widgets with sendEvent, so each
 * click has taken effect when the call returns. The grid helpers scroll the target into view
 * first, so the position they compute lies inside the viewport. FillConditions returns a dialog
 * answer that fills the query-condition form as a user does.
 */
#include "ReviewTestSide.h"

#include "grids/UnitQuerySet.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGridEh.h"
#include "platform/widgets/FlatControls.h"
#include "platform/widgets/ListView.h"
#include "shell/global.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace quarnhost;

bool THostWindow::event(QEvent* Event)
{
    TMessage Message;
    // WM_QUERYSTART notices are counted and consumed; every other event goes on to QWidget.
    if (ReadWindowMessage(Event, Message) && Message.Msg == WM_QUERYSTART) {
        ++QueryStarts;
        return true;
    }
    return QWidget::event(Event);
}

TReviewSide::TReviewSide(const QString& DatabaseKind)
{
    THostOptions Options;
    Options.DatabasePath = Dir.filePath(QStringLiteral("review.db"));
    Options.OperatorCode = QStringLiteral("0001");
    Options.Clock = FixtureClock();
    Options.DatabaseKind = DatabaseKind;
    // The fixture database must exist before Create opens it.
    CreateHostFixture(Options.DatabasePath);
    SqlHost = TCoorDispHost::Create(Options);
    // Screens are given Host, not SqlHost, so what they ask goes through the scripted host.
    Host = MakeCom<TScriptedHost>(SqlHost.get());
    Window = std::make_unique<THostWindow>();
    Window->resize(960, 640);
    Panel = new QWidget(Window.get());
    Panel->setGeometry(0, 0, 940, 600);
    Control = new QWidget(Window.get());
    Window->show();
}

// The order matters: screens close first and their deferred deletes run while the window and host
// still exist; then the window and host references go, and a second Flush runs whatever their
// teardown posted.
TReviewSide::~TReviewSide()
{
    // The screens still open are closed as a user closes them, so they save what they keep.
    for (TFrmBase* Screen : Panel->findChildren<TFrmBase*>(Qt::FindDirectChildrenOnly))
        Screen->close();
    Flush();
    Window.reset();
    HostIntf.reset();
    HostControl = nullptr;
    Flush();
}

void TReviewSide::Run(const QString& Sql, const QVariantList& Args)
{
    SqlHost->Db().Run(Sql, Args);
}

QString TReviewSide::Scalar(const QString& Sql, const QVariantList& Args)
{
    return SqlHost->Db().Scalar(Sql, Args).toString();
}

QString ScreenIniPath()
{
    return IniPath(QStringLiteral("Vornaskpos.ini"), QString());
}

void RemoveScreenIni()
{
    QFile::remove(ScreenIniPath());
}

void Flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void ClickAt(QWidget* Target, const QPoint& Pos, Qt::KeyboardModifiers Modifiers)
{
    const QPointF Global = Target->mapToGlobal(QPointF(Pos));
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(Pos), Global, Qt::LeftButton, Qt::LeftButton,
                      Modifiers);
    QApplication::sendEvent(Target, &Press);
    // The release reports no buttons still held, as after a real click.
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(Pos), Global, Qt::LeftButton,
                        Qt::NoButton, Modifiers);
    QApplication::sendEvent(Target, &Release);
}

void Click(QWidget* Target)
{
    ClickAt(Target, Target->rect().center());
}

// Press, release, double-click, release: the sequence Qt receives from a real double click.
void DoubleClickAt(QWidget* Target, const QPoint& Pos)
{
    ClickAt(Target, Pos);
    const QPointF Global = Target->mapToGlobal(QPointF(Pos));
    QMouseEvent Double(QEvent::MouseButtonDblClick, QPointF(Pos), Global, Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Double);
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(Pos), Global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Release);
}

void ClickTitle(TDBGridEh& Grid, int Column, Qt::KeyboardModifiers Modifiers)
{
    QHeaderView* Header = Grid.horizontalHeader();
    // Scrolling to row 0 brings the column's header section into view.
    Grid.scrollTo(Grid.model()->index(0, Column));
    // The middle of the section in viewport coordinates: a section at x 100 and 80 wide gives x
    // 140.
    const QPoint Pos(Header->sectionViewportPosition(Column) + Header->sectionSize(Column) / 2,
                     Header->height() / 2);
    // The header reads the modifiers from the application, as a real click does.
    ClickAt(Header->viewport(), Pos, Modifiers);
}

namespace {

QPoint CellCentre(TDBGridEh& Grid, int Row, int Column)
{
    const QModelIndex Index = Grid.model()->index(Row, Column);
    // Scrolling first keeps visualRect inside the viewport, so the click lands on the cell.
    Grid.scrollTo(Index);
    return Grid.visualRect(Index).center();
}

} // namespace

void ClickCell(TDBGridEh& Grid, int Row, int Column)
{
    ClickAt(Grid.viewport(), CellCentre(Grid, Row, Column));
}

void DoubleClickCell(TDBGridEh& Grid, int Row, int Column)
{
    DoubleClickAt(Grid.viewport(), CellCentre(Grid, Row, Column));
}

std::function<void(QWidget*)> FillConditions(const QList<QStringList>& Conditions, bool Accept)
{
    return [Conditions, Accept](QWidget* Dialog) {
        auto* Form = qobject_cast<TFrmQuerySet*>(Dialog);
        ASSERT_NE(Form, nullptr);
        for (const QStringList& C : Conditions) {
            Form->cbxField->setCurrentIndex(Form->cbxField->findText(C[0]));
            Form->cbxFactor->setCurrentIndex(Form->cbxFactor->findText(C[1]));
            Form->editValue->setText(C[2]);
            // From the second condition on, adding one raises a relation prompt, so its answer is
            // queued before the click that opens it.
            if (Form->lvwLogic->Count() > 0) {
                // The relation prompt comes next: "并且".
                TDialogAnswerer Relation;
                Relation.Do([](QWidget* Box) {
                    auto* Combo = Box->findChild<QComboBox*>();
                    Combo->setCurrentIndex(Combo->findText(QStringLiteral("并且")));
                    for (QPushButton* B : Box->findChildren<QPushButton*>())
                        if (B->text().startsWith(QStringLiteral("确认")))
                            B->click();
                });
                Form->btnAddLogic->click();
            } else {
                Form->btnAddLogic->click();
            }
        }
        (Accept ? Form->btnOK : Form->btnExit)->click();
    };
}

QStringList ColumnTexts(TDBGridEh& Grid, const QString& FieldName)
{
    QStringList Texts;
    TDataSet* Ds = Grid.DataSet();
    // An absent or inactive dataset gives an empty list.
    if (!Ds || !Ds->Active())
        return Texts;
    const TField* Field = Ds->FieldByName(FieldName);
    // Records are read in the dataset's order, one text per record.
    for (int r = 0; r < Ds->RecordCount(); ++r)
        Texts << Ds->CellText(r, Field->Index());
    return Texts;
}
