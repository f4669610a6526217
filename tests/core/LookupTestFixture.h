#pragma once
// The fixtures shared by the tests that run the business object on the SQLite host stand-in, in
// the dialect given as the test parameter.
#include "core/UnitQuarnClass.h"

#include "host/CoorDispHost.h"
#include "platform/widgets/ListView.h"
#include "tools/KeyboardInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class THostFixtureTest : public ::testing::TestWithParam<const char*> {
protected:
    // A host and business object on a fresh database of that name, filled by Fill.
    void OpenHost(const QString& Name, void (*Fill)(quarnhost::TSqliteDb&))
    {
        Q.reset();
        quarnhost::THostOptions opt;
        opt.DatabasePath = Dir.filePath(Name);
        opt.DatabaseKind = QString::fromLatin1(GetParam());
        Host = quarnhost::TCoorDispHost::Create(opt);
        Fill(Host->Db());
        Q = std::make_unique<TQuarnClass>(Host.get(), 0);
    }

    QTemporaryDir Dir;
    TComPtr<quarnhost::TCoorDispHost> Host;
    std::unique_ptr<TQuarnClass> Q;
};

// The screen side of a lookup: a window with the edit the lookup starts from and the next one.
class TLookupListTest : public THostFixtureTest {
protected:
    void ShowWindow(int Width, int Height)
    {
        Window = std::make_unique<QWidget>();
        Window->resize(Width, Height);
        Source = new QLineEdit(Window.get());
        Next = new QLineEdit(Window.get());
        Next->move(0, 40);
        Window->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        Q.reset();
        Window.reset();
    }

    TListView* List() const { return Q->List(); }
    bool ListShown() const { return List() && List()->isVisible(); }
    void Key(int QtKey)
    {
        KeyTo(List(), QtKey);
        QCoreApplication::processEvents();
    }
    QStringList Captions() const
    {
        QStringList c;
        for (int i = 0; i < List()->Count(); ++i)
            c << List()->Item(i)->Caption();
        return c;
    }

    std::unique_ptr<QWidget> Window;
    QLineEdit* Source = nullptr;
    QLineEdit* Next = nullptr;
};
