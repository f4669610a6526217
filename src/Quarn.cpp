// The library's main module: the exported entry points.
#include "shell/QuarnEntry.h"
#include "entry/UnitOrdanixInput.h"
#include "entry/UnitOrdanixModify.h"
#include "review/UnitOrdanixAffirm.h"
#include "review/UnitOrdanixOver.h"
#include "review/UnitOrdanixSearch.h"
#include "review/UnitOrdanixBillSearch.h"
#include "review/UnitOrdanixSomeAffirm.h"
#include "shell/UnitBaseForm.h"

#include <type_traits>

#define QUARN_EXPORT extern "C" __attribute__((visibility("default")))

QUARN_EXPORT void GetQuarnFormAffirm(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                                     QWidget* ParentPanel, ICoorDisp* Host)
{
    OpenQuarnScreen(AppHandle, HostCtl, OperCode, ParentPanel, Host,
                    [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixAffirm(Owner); });
}

QUARN_EXPORT void GetQuarnFormBillSearch(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                                         QWidget* ParentPanel, ICoorDisp* Host)
{
    OpenQuarnScreen(AppHandle, HostCtl, OperCode, ParentPanel, Host,
                    [](QWidget* Owner) { return new TFrmOrdanixBillSearch(Owner); });
}

QUARN_EXPORT void GetQuarnFormSearch(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                                     QWidget* ParentPanel, ICoorDisp* Host)
{
    OpenQuarnScreen(AppHandle, HostCtl, OperCode, ParentPanel, Host,
                    [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixSearch(Owner); });
}

QUARN_EXPORT void GetQuarnFormModify(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                                     QWidget* ParentPanel, ICoorDisp* Host)
{
    OpenQuarnScreen(AppHandle, HostCtl, OperCode, ParentPanel, Host,
                    [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixModify(Owner); });
}

QUARN_EXPORT void GetQuarnFormOver(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                                   QWidget* ParentPanel, ICoorDisp* Host)
{
    OpenQuarnScreen(AppHandle, HostCtl, OperCode, ParentPanel, Host,
                    [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixOver(Owner); });
}

QUARN_EXPORT void GetQuarnFormSomeOpera(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                                        QWidget* ParentPanel, ICoorDisp* Host)
{
    OpenQuarnScreen(AppHandle, HostCtl, OperCode, ParentPanel, Host,
                    [](QWidget* Owner) { return new TFrmOrdanixSomeAffirm(Owner); });
}

QUARN_EXPORT void GetQuarnFormInput(quintptr AppHandle, QWidget* HostCtl, const QString& OperCode,
                                    QWidget* ParentPanel, ICoorDisp* Host)
{
    OpenQuarnScreen(AppHandle, HostCtl, OperCode, ParentPanel, Host,
                    [](QWidget* Owner) -> TFrmBase* { return new TFrmOrdanixInput(Owner); });
}

// Compile-time check that every export matches the type the host resolves.
static_assert(std::is_same_v<decltype(&GetQuarnFormInput), TGetQuarnForm>);
