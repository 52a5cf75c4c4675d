// Where neither the X11 nor the Wayland reader is used, the entries are the
// MIME types Qt reports, in its order, with their bytes.
#include "QtTestSupport.h"
#include "qt/desktop/MimeDataObject.h"

#include <QMimeData>

#include <gtest/gtest.h>

TEST(QtMimeDataObject, OneEntryPerTypeWithItsBytes)
{
    QMimeData data;
    data.setData("application/x-qarvel-b", QByteArray("\0b\0", 3));
    data.setData("text/html", "<i>html</i>");
    data.setData("application/x-qarvel-empty", QByteArray());

    TComRef<IDataObject> object = ReadMimeData(&data, false);
    auto entries = Inspect(object.Get());
    ASSERT_EQ(entries.size(), 3u);
    QStringList formats = data.formats();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->FormatName(), formats[static_cast<qsizetype>(i)].toStdString());
        EXPECT_TRUE(QtEntryBytes(*entries[i]) == data.data(formats[static_cast<qsizetype>(i)]));
    }
}

TEST(QtMimeDataObject, NoDataGivesAnEmptyObject)
{
    TComRef<IDataObject> object = ReadMimeData(nullptr, true);
    EXPECT_TRUE(Inspect(object.Get()).empty());
}

// Qt appends application/x-qt-image to a desktop's types after an image it
// can decode; that row is not the source's. A QMimeData of our own lists
// what its owner put in it.
TEST(QtMimeDataObject, TheImageTypeQtAddsIsNotListed)
{
    struct TCase {
        QStringList Formats;
        bool FromDesktop;
        QStringList Listed;
    };
    const TCase cases[] = {
        {{"image/png", "application/x-qt-image"}, true, {"image/png"}},
        {{"text/plain", "application/x-qt-image"}, true, {"text/plain", "application/x-qt-image"}},
        {{"application/x-qt-image", "image/png"}, true, {"application/x-qt-image", "image/png"}},
        {{"image/png", "application/x-qt-image"}, false, {"image/png", "application/x-qt-image"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Formats.join(' ').toStdString() + (test.FromDesktop ? " from the desktop" : " of ours"));
        QMimeData data;
        for (const QString& format : test.Formats)
            data.setData(format, format.toUtf8());
        auto entries = Inspect(ReadMimeData(&data, test.FromDesktop).Get());
        QStringList listed;
        for (const auto& entry : entries)
            listed << QString::fromStdString(entry->FormatName());
        EXPECT_EQ(listed, test.Listed);
    }
}
