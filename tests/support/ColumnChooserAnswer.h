#pragma once
// The answer to a column chooser ("选择项目") that ticks every column it offers (全选) and
// presses OK; the captions offered are kept for the test.

#include "platform/widgets/ListView.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>

inline std::function<void(QWidget*)> TickAllColumns(QStringList& Offered)
{
    return [&Offered](QWidget* Chooser) {
        Offered.clear();
        if (const auto* List = Chooser->findChild<TListView*>(QStringLiteral("ltvChoose")))
            for (int i = 0; i < List->Count(); ++i)
                Offered << List->Item(i)->Caption();
        Chooser->findChild<QAbstractButton*>(QStringLiteral("btnAll"))->click();
        Chooser->findChild<QAbstractButton*>(QStringLiteral("btnok"))->click();
    };
}
