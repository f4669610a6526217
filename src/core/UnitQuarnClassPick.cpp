// The pop-up pick list shared by every lookup: appearance and placement, the result step, the
// key, double-click and exit handlers, the pick by kind and the screens' wait.
#include "core/UnitQuarnClass.h"

#include "model/UnitQuarnLookupSql.h"
#include "model/UnitQuarnSql.h"
#include "platform/data/ClientDataSet.h"
#include "platform/widgets/ListView.h"
#include "platform/win/MessageBox.h"
#include "shell/global.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace {

// Counts a handler running, so that freeing the object inside it defers the list's deletion.
class THandlerScope {
public:
    // The constructor raises the shared counter and the destructor lowers it on every exit, early
    // returns and exceptions included. So the counter is nonzero exactly while a scoped handler
    // body runs.
    explicit THandlerScope(int& Depth) : FDepth(Depth) { ++FDepth; }
    ~THandlerScope() { --FDepth; }
    THandlerScope(const THandlerScope&) = delete;
    THandlerScope& operator=(const THandlerScope&) = delete;

private:
    // A reference to the owner's counter, so the scope must not outlive the object that holds it.
    int& FDepth;
};

// A null control is ignored, since the source and next controls passed to a lookup may both be
// null.
void FocusControl(QWidget* Control)
{
    if (Control)
        Control->setFocus(Qt::OtherFocusReason);
}

// What the user is typing in, in Parent's coordinates: the current cell of a grid, else the
// control itself; empty when there is none.
QRect TypedRect(QWidget* Parent, QWidget* Control)
{
    // An empty rectangle makes SetupList skip its overlap handling.
    if (!Control || !Control->isVisible())
        return {};
    // Starts from the whole control in global coordinates.
    QRect r(Control->mapToGlobal(QPoint(0, 0)), Control->size());
    if (auto* view = qobject_cast<QAbstractItemView*>(Control)) {
        const QRect cell = view->visualRect(view->currentIndex());
        // With no current index the cell rectangle is invalid, and the whole view is kept.
        if (cell.isValid())
            r = QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    // Shifted by the parent's global origin to give parent coordinates.
    return r.translated(-Parent->mapToGlobal(QPoint(0, 0)));
}

} // namespace

// Remembers the controls and typed text that the later handlers use. It clears the type filter, so
// one set for an earlier lookup does not carry into this one.
void TQuarnClass::StartLookup(QWidget* SourceControl, QWidget* NextControl, const QString& Filter)
{
    FSourceControl = SourceControl;
    FNextControl = NextControl;
    FFilter = Filter;
    FTypeFilter.clear();
}

// Rebuilds the list from scratch for each lookup. Column and list widths are counted in units of
// the width of 'a' in a fixed 9-point font.
void TQuarnClass::SetupList(QWidget* Parent, TColor Color, const std::vector<TListColumn>& Columns,
                            int ListWidthUnits, int Left, int Top, int Height, int Width)
{
    // Only the multi-goods lookup selects several rows: a later list of another kind must not
    // let a single pick take whichever of several rows happens to be first.
    FList->SetMultiSelect(false);
    if (Parent && FList->parentWidget() != Parent)
        FList->setParent(Parent);
    FList->hide();
    FList->SetColumnClick(false);
    FList->SetReadOnly(true);
    FList->ClearColumns();
    FList->SetColor(Color);
    FList->SetViewStyle(TListView::vsReport);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    FList->setFont(font);
    // The unit is at least 1 pixel, so no width collapses to zero.
    const int u = std::max(1, QFontMetrics(font).horizontalAdvance(QLatin1Char('a')));
    for (const TListColumn& c : Columns)
        FList->AddColumn(c.Caption, c.Units >= 0 ? c.Units * u : 50);
    int w = ListWidthUnits * u;
    // The first height the list had is kept. A nonzero Height replaces it for this and later
    // calls, and Height 0 reuses the last stored value.
    if (FListHeight == 0)
        FListHeight = FList->height();
    if (Width != 0)
        w = Width;
    if (Height != 0)
        FListHeight = Height;
    int h = FListHeight;
    int x = Left;
    int y = Top;
    if (QWidget* p = FList->parentWidget()) {
        // Pulled back inside the parent's client area.
        if (p->width() < Left + w)
            x = p->width() - w;
        if (p->height() < Top + h)
            y = p->height() - h;
        // Never over the cell or edit being typed: above it when the room below is too short,
        // else shortened on the roomier side.
        const QRect typed = TypedRect(p, FSourceControl);
        // Example: parent height 500, h 250, Top 310 and a typed cell from 300 to 319. y is first
        // pulled back to 250, which overlaps the cell. belowTop is 320, below 180 and above 300,
        // so the list goes above at y 50. With h 350 neither side fits, and the roomier upper side
        // gives y 0 and h 300.
        if (typed.isValid() && QRect(x, y, w, h).intersects(typed)) {
            // When the list is placed below the typed control it never starts above the requested
            // Top.
            const int belowTop = std::max(Top, typed.bottom() + 1);
            const int below = std::max(0, p->height() - belowTop);
            const int above = std::max(0, typed.top());
            if (above >= h) {
                y = above - h;
            } else if (below >= above) {
                y = belowTop;
                h = below;
            } else {
                y = 0;
                h = above;
            }
        }
    }
    FList->setGeometry(x, y, w, h);
}

// Returns true only when a level is open for the same kind, so the caller goes on drilling down. A
// level left open by another kind is abandoned: the list is hidden and the level and closing flag
// are reset.
bool TQuarnClass::IsDrillDown(const QString& Kind)
{
    if (FLevel == 0)
        return false;
    if (FKind == Kind)
        return true;
    HideList();
    FLevel = 0;
    FClosing = false;
    return false;
}

// A typed text with a NUL character ends the lookup and shows an error box; any other text is
// accepted.
bool TQuarnClass::TypedTextAccepted()
{
    if (!FFilter.contains(QChar(u'\0')))
        return true;
    HideList();
    FLevel = 0;
    FClosing = false;
    ShowBox(QStringLiteral("输入的内容中含有空字符(NUL)，请重新输入！"), QStringLiteral("错误"), MB_ICONERROR);
    return false;
}

bool TQuarnClass::IsListShown() const
{
    // A null list counts as not shown.
    return FList && FList->isVisible();
}

// On success the first row's f_csz is kept in FCurYM; an empty result shows an error box and
// returns false.
bool TQuarnClass::CurrentPeriodOk()
{
    RunQuery(SysCurrentPeriodSql());
    if (FData->IsEmpty()) {
        ShowBox(QStringLiteral("没有可利用的系统当前年月！"), QStringLiteral("错误"), MB_ICONERROR);
        return false;
    }
    FData->First();
    FCurYM = FData->FieldByName(QStringLiteral("f_csz"))->AsString();
    return true;
}

// At level 0, name mode runs NameSql and leaves FLevel at 0. Code mode first reads the minimum
// level into FLevel and then runs LevelSql with it. During a drill-down, LevelSql(FLevel) runs
// directly. The callbacks build their text only when they are used.
bool TQuarnClass::QueryTree(bool CodeMode, const std::function<QString()>& NameSql,
                            const std::function<QString()>& MinSql,
                            const std::function<QString(int)>& LevelSql)
{
    if (FLevel == 0) {
        if (!CodeMode) {
            RunQuery(NameSql());
            return true;
        }
        if (!ReadMinLevel(MinSql()))
            return false;
    }
    RunQuery(LevelSql(FLevel));
    return true;
}

// An empty result or a null minimum returns false without a message; a minimum below 1 shows an
// error box. FLevel changes only on success.
bool TQuarnClass::ReadMinLevel(const QString& MinSql)
{
    RunQuery(MinSql);
    FData->First();
    TField* m = FData->FieldByName(QStringLiteral("m_jb"));
    if (FData->IsEmpty() || m->IsNull())
        return false;
    const int level = m->AsInteger();
    if (level < 1) {
        ShowBox(QStringLiteral("按编码联想时，取最小级别是为0！"), QStringLiteral("错误"), MB_ICONERROR);
        return false;
    }
    FLevel = level;
    return true;
}

// Fill runs with the cursor on the only row. When several rows come back, or SingleTaken is false,
// AddItems fills the list and ShowList opens it.
void TQuarnClass::FinishLookup(bool SingleTaken, const std::function<void()>& Fill,
                               const std::function<void()>& AddItems)
{
    const int n = FData->RecordCount();
    if (n == 0) {
        // A drill-down leaves its list open and empty; a fresh call leaves no level behind.
        if (!IsListShown())
            FLevel = 0;
        return;
    }
    FData->First();
    if (n == 1 && SingleTaken) {
        Fill();
        // Hides the list, moves on to the next control and clears the level.
        SingleRowDone(false);
        return;
    }
    AddItems();
    ShowList();
}

// Field objects are resolved once, before the loop. Each record gives one item, with its sub-items
// in SubFields order, and the loop leaves FData at Eof.
void TQuarnClass::AddRowItems(const QString& CaptionField, const QStringList& SubFields)
{
    TField* caption = FData->FieldByName(CaptionField);
    std::vector<TField*> subs;
    for (const QString& f : SubFields)
        subs.push_back(FData->FieldByName(f));
    for (FData->First(); !FData->Eof(); FData->Next()) {
        TListItem* item = FList->AddItem();
        item->SetCaption(caption->AsString());
        QStringList texts;
        for (TField* f : subs)
            texts << f->AsString();
        item->SetSubItems(texts);
    }
}

// Each handler checks a weak copy of FAlive, so an event that reaches the list after the owning
// object has released FAlive does nothing. The handlers are assigned again on every show.
void TQuarnClass::ShowList()
{
    const std::weak_ptr<int> alive = FAlive;
    FList->OnKeyDown = [this, alive](int& Key, TShiftState Shift) {
        if (!alive.expired())
            ListKeyDown(Key, Shift);
    };
    FList->OnDblClick = [this, alive] {
        if (!alive.expired())
            ListDblClick();
    };
    FList->OnExit = [this, alive] {
        if (!alive.expired())
            ListExit();
    };
    FList->show();
    FList->raise();
    FList->setFocus(Qt::OtherFocusReason);
    // Selecting and focusing the first item lets Return pick it at once; on an empty list nothing
    // is selected.
    if (TListItem* first = FList->Item(0)) {
        FList->SetSelected(first);
        FList->SetItemFocused(first);
    }
}

void TQuarnClass::HideList()
{
    if (FList)
        FList->hide();
}

// The alive copy is taken before hiding and moving the focus, because these can run event handlers
// that free this object. State is reset only when it still exists.
void TQuarnClass::SingleRowDone(bool ClosingFirst)
{
    if (ClosingFirst)
        FClosing = true;
    const std::weak_ptr<int> alive = FAlive;
    // A drill-down that ends in one final child closes its list here.
    HideList();
    FocusControl(FNextControl);
    if (alive.expired())
        return;
    FLevel = 0;
    FClosing = false;
}

void TQuarnClass::LookupFailed(const std::exception& E)
{
    // The lookup is closed before the modal box appears, so the box is shown with no open list
    // behind it.
    FLevel = 0;
    FClosing = false;
    HideList();
    // The host's message lines when it left some, else what went wrong on this side.
    const QString text = FPacket.userType() == QMetaType::QStringList
        ? ShowHostErrors(nullptr, FPacket, QString())
        : QString::fromUtf8(E.what());
    ShowBox(text, QStringLiteral("错误"), MB_ICONERROR);
}

// ---------------------------------------------------------------- handlers

void TQuarnClass::ListKeyDown(int& Key, TShiftState /*Shift*/)
{
    if (Key == vk::Return) {
        // Return, Escape and Space are consumed by setting Key to 0, so the list view does not act
        // on them too; other keys pass through unchanged.
        Key = 0;
        ListPick(false);
    } else if (Key == vk::Escape) {
        Key = 0;
        // Hiding can run handlers that free this object, so the state is touched only while it is
        // still alive. Focus then returns to the source so the user can go on typing.
        THandlerScope scope(FHandlerDepth);
        const std::weak_ptr<int> alive = FAlive;
        HideList();
        if (alive.expired())
            return;
        FLevel = 0;
        FClosing = false;
        FocusControl(FSourceControl);
    } else if (Key == vk::Space) {
        // Space is consumed even when space-accept is off, so it never reaches the list.
        Key = 0;
        if (FSpaceAccept)
            ListPick(true);
    }
}

void TQuarnClass::ListDblClick()
{
    ListPick(false);
}

// Apart from the two cases that return early, losing the focus to another control in the list's
// own window closes the list and ends the lookup.
void TQuarnClass::ListExit()
{
    if (!FList)
        return;
    // A message box or another window over the list takes the focus without the user leaving it.
    QWidget* own = FList->window();
    QWidget* modal = QApplication::activeModalWidget();
    // This also returns when the application's active window is not the list's window.
    if ((modal && modal != own) || QApplication::activeWindow() != own)
        return;
    FList->hide();
    FLevel = 0;
    FClosing = false;
}

// FClosing is set first, and a drill-down clears it to keep the list open. processEvents lets
// pending events run, and they may free this object or the list, so both are checked afterwards.
void TQuarnClass::ListPick(bool SpaceAccept)
{
    THandlerScope scope(FHandlerDepth);
    const std::weak_ptr<int> alive = FAlive;
    FClosing = true;
    QCoreApplication::processEvents();
    if (alive.expired() || !FList)
        return;
    if (FList->Selected()) {
        try {
            if (SpaceAccept)
                AcceptHighlightedNode(FList);
            else
                ApplyListSelection(FList);
        } catch (const std::exception& e) {
            LookupFailed(e);
            FocusControl(FSourceControl);
            return;
        }
        if (alive.expired())
            return;
        // FClosing still true means the pick was final, so focus moves to the next control; after
        // a drill-down the list keeps the focus.
        if (FClosing)
            FocusControl(FNextControl);
    } else {
        // With no selected row, focus returns to the source and the list then closes, because
        // FClosing is still true.
        FocusControl(FSourceControl);
    }
    if (alive.expired())
        return;
    if (FClosing) {
        HideList();
        FLevel = 0;
        FClosing = false;
    }
}

// Reads the picked row again. When f_mj is 0 and FillLevel is 0 or differs from the row's level,
// the lookup drills to the next level with FClosing cleared; otherwise Fill runs on this row.
// Example: FillLevel 0 and a row with f_jb 2 and f_mj 0 give FLevel 3; FillLevel 2 with the same
// row fills it instead.
void TQuarnClass::TreePick(const QString& PickSql, const std::function<void()>& DrillDown,
                           const std::function<void()>& Fill, int FillLevel)
{
    RunQuery(PickSql);
    if (FData->IsEmpty())
        return; // the row is gone: nothing is picked
    FData->First();
    const int mj = FData->FieldByName(QStringLiteral("f_mj"))->AsInteger();
    const int jb = FData->FieldByName(QStringLiteral("f_jb"))->AsInteger();
    if (mj == 0 && (FillLevel == 0 || jb != FillLevel)) {
        FLevel = jb + 1;
        FClosing = false;
        DrillDown();
        return;
    }
    Fill();
}

// Dispatches on FKind. The lambdas passed to TreePick capture c and s by reference, which holds
// because TreePick calls them before returning. Their Fill reads from FData, which then holds the
// row of the pick query.
void TQuarnClass::ApplyListSelection(TListView* Sender)
{
    TListItem* item = Sender ? Sender->Selected() : nullptr;
    if (!item)
        return;
    const QString c = item->Caption();
    const auto s = [item](int i) { return item->SubItem(i); };
    const auto str = [this](const char* f) { return FData->FieldByName(QString::fromLatin1(f))->AsString(); };

    if (FKind == QLatin1String("goods")) {
        GoodsPick(item, false);
    } else if (FKind == QLatin1String("Multgoods")) {
        MultiGoodsPick();
    } else if (FKind == QLatin1String("manufacturer")) {
        TreePick(PartnerPickSql(c),
                 [&] {
                     // The picked code becomes the filter, so the next level is queried under it.
                     FFilter = c;
                     LookupManufacturer(FManufacturerMode, nullptr, 0, 0, 0, 0, clWhite, *FManufacturerInfo, FFilter, nullptr, nullptr);
                 },
                 [&] {
                     TManufacturerInfo& r = *FManufacturerInfo;
                     r.Csbm = c;
                     r.Csmc = s(0);
                     ReadPartnerDetails(r);
                 });
    } else if (FKind == QLatin1String("department")) {
        TreePick(DeptPickSql(c),
                 [&] {
                     FFilter = c;
                     LookupDepartment(FDepartmentMode, nullptr, 0, 0, 0, 0, clWhite, *FDepartmentInfo, FFilter, nullptr, nullptr,
                                      QString(), QString(), QStringLiteral("0"), QString());
                 },
                 [&] {
                     TDepartmentInfo& r = *FDepartmentInfo;
                     r.Bmbm = c;
                     r.Bmmc = s(0);
                     r.Pszq = FData->FieldByName(QStringLiteral("f_pszq"))->AsInteger();
                     r.Bmlx = str("f_bmlx");
                 });
    } else if (FKind == QLatin1String("reason")) {
        *FReasonInfo = TReasonInfo{c, s(0), s(1)};
    } else if (FKind == QLatin1String("zm")) {
        *FZmInfo = TZmInfo{c, s(0), s(1)};
    } else if (FKind == QLatin1String("morepack")) {
        TMorePackInfo& r = *FMorePackInfo;
        // Caption "0" stands for the base unit: its barcode is read by query, and is empty when
        // there is no row. The record gets Xh 0, ratio 1.0 and the unit from sub-item 0.
        if (c == QLatin1String("0")) {
            RunQuery(BaseUnitBarcodeSql(FGoodsCode));
            FData->First();
            r.Spbm = FGoodsCode;
            r.Sptm = FData->IsEmpty() ? QString() : str("f_sptm");
            r.Xh = 0;
            r.Jldw_ = s(0);
            r.Dwbl = 1.0;
            return;
        }
        // A caption that is not an integer leaves the record unchanged.
        if (!IsInteger(c))
            return;
        RunQuery(PackUnitPickSql(c.trimmed().toInt(), FGoodsCode));
        if (FData->IsEmpty())
            return;
        FData->First();
        // The record is built on a copy and assigned once, so a field read that throws midway
        // leaves the caller's record as it was.
        TMorePackInfo got = r;
        got.Spbm = str("f_Spbm");
        got.Sptm = str("f_Sptm");
        got.Xh = FData->FieldByName(QStringLiteral("f_xh"))->AsInteger();
        got.Jldw_ = str("f_jldw_");
        got.Dwbl = FData->FieldByName(QStringLiteral("f_dwbl"))->AsFloat();
        r = got;
    } else {
        // Every kind not named above goes to ApplyFurtherSelection.
        ApplyFurtherSelection(item);
    }
}

// Takes the row without drilling down. Goods kinds behave as on Return. Manufacturer and
// department get only code and name, without the details read, and only when their record pointer
// is set. Any other kind changes nothing, and the list still closes since FClosing stays true.
void TQuarnClass::AcceptHighlightedNode(TListView* Sender)
{
    // Space accepts the row at its own level; nothing in this system turns it on.
    TListItem* item = Sender ? Sender->Selected() : nullptr;
    if (!item)
        return;
    const QString c = item->Caption();
    if (FKind == QLatin1String("goods")) {
        GoodsPick(item, false);
    } else if (FKind == QLatin1String("Multgoods")) {
        MultiGoodsPick();
    } else if (FKind == QLatin1String("manufacturer") && FManufacturerInfo) {
        FManufacturerInfo->Csbm = c;
        FManufacturerInfo->Csmc = item->SubItem(0);
    } else if (FKind == QLatin1String("department") && FDepartmentInfo) {
        FDepartmentInfo->Bmbm = c;
        FDepartmentInfo->Bmmc = item->SubItem(0);
    }
}

void TQuarnClass::WaitForPick(TQuarnClass* Quarn)
{
    // The QPointer turns null when the list widget is deleted, and the weak pointer expires when
    // the object is freed, so open becomes false in either case. A null Quarn gives one
    // non-blocking round.
    QPointer<TListView> list = Quarn ? Quarn->FList : QPointer<TListView>();
    const std::weak_ptr<int> alive = Quarn ? std::weak_ptr<int>(Quarn->FAlive) : std::weak_ptr<int>();
    const auto open = [&] { return !alive.expired() && list && list->isVisible(); };
    // One round always; then block for events only while there is a list to wait on.
    do {
        // Each waiting round blocks until at least one event arrives, so the wait does not spin
        // while the list is open.
        QCoreApplication::processEvents(open() ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
    } while (open());
}
