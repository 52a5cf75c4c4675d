#include "qt/ui/QtPixelReader.h"

#include <QBuffer>
#include <QImageReader>

std::unique_ptr<TDecodedPixels> TQtPixelReader::Read(const TImageInfo& image, TByteSpan bytes, std::string& error)
{
    if (image.Container == "EMF") {
        error = "EMF pictures are drawn by the Windows program only";
        return nullptr;
    }
    // A file needs no copy; a clipboard DIB needs its file header in front.
    QByteArray data;
    if (image.FileHeader.empty()) {
        data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    } else {
        data.reserve(static_cast<qsizetype>(image.FileHeader.size() + bytes.size()));
        data.append(reinterpret_cast<const char*>(image.FileHeader.data()), static_cast<qsizetype>(image.FileHeader.size()));
        data.append(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (size.width() > static_cast<int>(kShownImageSide) || size.height() > static_cast<int>(kShownImageSide))
        reader.setScaledSize(size.scaled(kShownImageSide, kShownImageSide, Qt::KeepAspectRatio));
    QImage pixels;
    if (!reader.read(&pixels)) {
        error = reader.errorString().toStdString();
        return nullptr;
    }
    return std::make_unique<TQtPixels>(std::move(pixels));
}
