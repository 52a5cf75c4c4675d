#include "qt/desktop/EntryDrag.h"

#include "qt/x11/XdndDragTypes.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

#include <chrono>
#include <memory>

void TEntryDrag::Run(QWidget& source, const std::vector<TSavedEntry>& entries)
{
    if (entries.empty())
        return;
    // An X11 target's name is its atom's bytes, which Qt makes from a
    // format's Latin-1; elsewhere formats are MIME types in UTF-8.
    const bool x11 = QGuiApplication::platformName() == "xcb";
    QStringList formats;
    auto* data = new QMimeData;
    for (const TSavedEntry& entry : entries) {
        QString format = x11 ? QString::fromLatin1(entry.Name) : QString::fromStdString(entry.Name);
        data->setData(format, QByteArray(entry.Bytes.data(), static_cast<qsizetype>(entry.Bytes.size())));
        formats << format;
    }
    std::unique_ptr<TXdndDragTypes> types;
    if (x11) {
        for (const QString& format : TXdndDragTypes::Padded(formats).mid(formats.size()))
            data->setData(format, {});
        std::vector<std::string> names;
        for (const TSavedEntry& entry : entries)
            names.push_back(entry.Name);
        types = std::make_unique<TXdndDragTypes>(std::move(names), [this, &entries] {
            try {
                FServer.Offer(entries);
            } catch (const std::exception&) {
                // Qt serves the drag itself then, its own way.
            }
        });
    }
    auto* drag = new QDrag(&source);
    drag->setMimeData(data);
    auto started = std::chrono::steady_clock::now();
    Qt::DropAction ended = drag->exec(Qt::CopyAction);
    if (FLog) {
        // What the target told at the end (XdndFinished, Wayland's drag actions), as Qt hands it on.
        TServeRequest row;
        row.Time = std::chrono::system_clock::now();
        row.Served = "drag";
        row.Format = "(the drop)";
        row.Outcome = TServeOutcome::Told;
        row.Took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        row.Detail = ended == Qt::IgnoreAction ? "the drag was given up or refused" : "dropped: the target took a copy";
        FLog->Record(std::move(row));
    }
}
