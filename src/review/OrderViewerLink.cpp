#include "review/OrderViewerLink.h"

void OpenOrderViewer(QWidget*, const TOrderViewerRequest&)
{
    // No viewer screen yet.
}

QString OrderPeriodOf(const QString& OrderDate)
{
    return OrderDate.trimmed().left(6);
}
