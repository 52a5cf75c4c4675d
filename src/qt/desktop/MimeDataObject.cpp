#include "qt/desktop/MimeDataObject.h"

#include "inspect/GlobalDataObject.h"

#include <QMimeData>

namespace {

const QLatin1String kQtImageType("application/x-qt-image");

// Qt appends application/x-qt-image to the desktop's types after any image
// type it can decode, unless the source offered it itself. Only the
// appended one is dropped; a source that offers it last, after an image,
// cannot be told apart and loses that row.
QStringList OfferedFormats(const QMimeData& mimeData, bool fromDesktop)
{
    QStringList formats = mimeData.formats();
    if (!fromDesktop || formats.isEmpty() || formats.back() != kQtImageType || formats.count(kQtImageType) != 1)
        return formats;
    for (qsizetype i = 0; i + 1 < formats.size(); ++i) {
        if (formats[i].startsWith(QLatin1String("image/"))) {
            formats.removeLast();
            break;
        }
    }
    return formats;
}

} // namespace

TComRef<IDataObject> ReadMimeData(const QMimeData* mimeData, bool fromDesktop)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    if (!mimeData)
        return result;
    QStringList formats = OfferedFormats(*mimeData, fromDesktop);
    if (static_cast<std::size_t>(formats.size()) > kMaxReadEntries)
        formats.resize(static_cast<qsizetype>(kMaxReadEntries));
    for (const QString& format : formats) {
        // data() transfers afresh on every call: once per type.
        QByteArray bytes = mimeData->data(format);
        object->AddBytes(format.toStdString(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return result;
}
