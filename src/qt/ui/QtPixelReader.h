// The decoded view's image readers on Linux: Qt's, run on the worker thread
// (a QImage may be made there; a QPixmap only on the window's thread).
#pragma once

#include "decode/DecodeWorker.h"

#include <QImage>

class TQtPixels : public TDecodedPixels {
public:
    explicit TQtPixels(QImage image) : Image(std::move(image)) {}
    QImage Image;
};

class TQtPixelReader : public IPixelReader {
public:
    std::unique_ptr<TDecodedPixels> Read(const TImageInfo& image, TByteSpan bytes, std::string& error) override;
};
