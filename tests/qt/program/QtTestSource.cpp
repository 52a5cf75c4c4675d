// A data source of the tests' own, in a process of its own:
//   qarvel_test_source clipboard TYPE=FILE...   owns the clipboard with those
//                                               types until it is terminated
//   qarvel_test_source drag X Y TYPE=FILE...    a 60x60 window at X,Y that
//                                               drags those types when pressed,
//                                               prints the drop's effect and
//                                               serves the data until it is
//                                               terminated
// TYPE=!FILE offers a type that stalls: asked for it, the source answers
// nothing at all until FILE exists, then gives it no bytes. Each prints
// "ready" once it can be used.
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFile>
#include <QMap>
#include <QMimeData>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>

#include <cstdio>

namespace {

// Offers the types it stalls on after its others, each with the file whose
// coming ends its stall.
class TStallingData : public QMimeData {
public:
    explicit TStallingData(QMap<QString, QString> stalled) : FStalled(std::move(stalled)) {}

    QStringList formats() const override { return QMimeData::formats() + FStalled.keys(); }
    bool hasFormat(const QString& type) const override { return FStalled.contains(type) || QMimeData::hasFormat(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType as) const override
    {
        if (!FStalled.contains(type))
            return QMimeData::retrieveData(type, as);
        while (!QFile::exists(FStalled[type]))
            QThread::msleep(20);
        return QByteArray();
    }

private:
    QMap<QString, QString> FStalled;
};

QMimeData* ReadTypes(const QStringList& pairs)
{
    QMap<QString, QString> stalled;
    QList<QPair<QString, QByteArray>> served;
    for (const QString& pair : pairs) {
        int equals = pair.indexOf('=');
        QString file = pair.mid(equals + 1);
        if (equals >= 0 && file.startsWith('!')) {
            stalled[pair.left(equals)] = file.mid(1);
            continue;
        }
        QFile bytes(file);
        if (equals < 0 || !bytes.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(pair));
            std::exit(2);
        }
        served.append({pair.left(equals), bytes.readAll()});
    }
    auto* data = new TStallingData(stalled);
    for (const auto& [type, bytes] : served)
        data->setData(type, bytes);
    return data;
}

void SayReady()
{
    std::puts("ready");
    std::fflush(stdout);
}

class TDragSource : public QWidget {
public:
    explicit TDragSource(QStringList types) : FTypes(std::move(types)) {}

protected:
    // Painted means mapped: the pointer can be moved onto it.
    void paintEvent(QPaintEvent*) override
    {
        if (!FShown)
            SayReady();
        FShown = true;
    }

    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        drag->setMimeData(ReadTypes(FTypes));
        Qt::DropAction effect = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
        std::puts(effect == Qt::CopyAction ? "copy" : effect == Qt::MoveAction ? "move" : effect == Qt::LinkAction ? "link" : "none");
        std::fflush(stdout);
    }

private:
    QStringList FTypes;
    bool FShown = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.size() >= 1 && args[0] == "clipboard") {
        QApplication::clipboard()->setMimeData(ReadTypes(args.mid(1)));
        SayReady();
        return QApplication::exec();
    }
    if (args.size() >= 3 && args[0] == "drag") {
        TDragSource source(args.mid(3));
        source.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        source.setWindowTitle("qarvel test source"); // how a compositor's tree names it
        source.setGeometry(args[1].toInt(), args[2].toInt(), 60, 60);
        source.show();
        return QApplication::exec();
    }
    std::fprintf(stderr, "usage: qarvel_test_source clipboard TYPE=FILE... | drag X Y TYPE=FILE...\n");
    return 2;
}
