/*
 * Fills a square ARGB image pixel by pixel from the shared picture and wraps it as an icon.
 */
#include "qt/ui/ActionImages.h"

#include <QImage>
#include <QPixmap>

QIcon ActionImage(TActionPicture picture)
{
    QImage image(kActionPictureSize, kActionPictureSize, QImage::Format_ARGB32);
    for (int y = 0; y < kActionPictureSize; ++y)
        for (int x = 0; x < kActionPictureSize; ++x)
            image.setPixel(x, y, ActionPicturePixel(picture, x, y));
    return QIcon(QPixmap::fromImage(image));
}
