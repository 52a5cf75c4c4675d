// Where the X11 reader is not used (Wayland and other platforms), the
// entries are the MIME types Qt reports, in its order, with their bytes.
#include "QtTestSupport.h"
#include "qt/MimeDataObject.h"

#include <QMimeData>

#include <gtest/gtest.h>

TEST(QtMimeDataObject, OneEntryPerTypeWithItsBytes)
{
    QMimeData data;
    data.setData("application/x-qarvel-b", QByteArray("\0b\0", 3));
    data.setData("text/html", "<i>html</i>");
    data.setData("application/x-qarvel-empty", QByteArray());

    TComRef<IDataObject> object = ReadMimeData(&data);
    auto entries = Inspect(object.Get());
    ASSERT_EQ(entries.size(), 3u);
    QStringList formats = data.formats();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->FormatName(), formats[static_cast<qsizetype>(i)].toStdString());
        EXPECT_TRUE(EntryBytes(*entries[i]) == data.data(formats[static_cast<qsizetype>(i)]));
    }
}

TEST(QtMimeDataObject, NoDataGivesAnEmptyObject)
{
    TComRef<IDataObject> object = ReadMimeData(nullptr);
    EXPECT_TRUE(Inspect(object.Get()).empty());
}
