// A native X11 clipboard owner for the Windows benchmark: offers COUNT MIME
// types, one of them BIG MiB and the others 1 KiB, and serves them (Qt does
// the INCR transfer of the big one) until another owner takes over.
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::puts("usage: x-clipboard-owner COUNT BIG_MIB");
        return 2;
    }
    const int count = std::atoi(argv[1]);
    const qsizetype big = static_cast<qsizetype>(std::atoi(argv[2])) << 20;
    QGuiApplication app(argc, argv);
    auto* data = new QMimeData;
    for (int index = 0; index < count; ++index)
        data->setData(QString("application/x-qarvel-bench-%1").arg(index),
                      QByteArray(index == count / 2 ? big : 1024, static_cast<char>('a' + index)));
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard, &app] {
        if (!clipboard->ownsClipboard())
            app.quit();
    });
    clipboard->setMimeData(data);
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
