#include "qt/desktop/EntryDrag.h"

#include "qt/x11/XdndDragTypes.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>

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
    drag->exec(Qt::CopyAction);
}
