// quarn-host: the host application over its SQLite database.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::fputs("quarn-host: the host window is not built yet.\n", stderr);
    return 1;
}
