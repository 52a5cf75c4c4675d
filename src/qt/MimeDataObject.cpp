/*
 * Adds each format Qt lists, in Qt's order, as a named entry of one TGlobalDataObject.
 */
#include "MimeDataObject.h"

#include "inspect/GlobalDataObject.h"

#include <QMimeData>

TComRef<IDataObject> ReadMimeData(const QMimeData* mimeData)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    // Holds the object on both return paths; the plain pointer stays in use for AddBytes.
    TComRef<IDataObject> result(object);
    if (!mimeData)
        return result;
    for (const QString& format : mimeData->formats()) {
        // data() transfers afresh on every call: once per type.
        QByteArray bytes = mimeData->data(format);
        object->AddBytes(format.toStdString(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return result;
}
