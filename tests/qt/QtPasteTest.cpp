// Ctrl+V in the real main window while xclip owns the clipboard: the rows
// are the targets xclip lists, in its order, each with the bytes and the
// size xclip reads back.
#include "FormatListRows.h"
#include "QtTestSupport.h"
#include "MainFormInside.h"
#include "bc/BcIniFile.h"
#include "qt/ui/MainForm.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Encoded in memory, with a half transparent colour so that the alpha channel is part of the data.
// The buffer has to be open for writing before the image is saved to it.
QByteArray PngBytes()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 90, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(6);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// The name becomes the last part of the test's name, so it must be unique and made of letters and
// digits.
struct TOffer {
    const char* name;
    QString type;
    QByteArray bytes;
};

class QtPaste : public ::testing::TestWithParam<TOffer> {
protected:
    // The application has to exist before the test body creates its first widget.
    void SetUp() override { EnsureApplication(); }

    QTemporaryDir FFolder;
    // Declared after the folder because its path is built from it. Each test gets a fresh settings
    // file.
    TMemIniFile FSettings{QDir(FFolder.path()).filePath("settings.ini").toStdString()};
};

TEST_P(QtPaste, RowsAreWhatXclipListsWithItsBytes)
{
    TMainForm form(FSettings);
    ShowAt(form, 100, 100);
    XclipOffer(GetParam().type, GetParam().bytes);

    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    WaitForPaste(form);

    const auto& entries = Inside(form).Core().Inspection().DropFormats();
    ExpectSameAsXclip(entries);
    ASSERT_EQ(ListRowCount(*form.CFormats), static_cast<int>(entries.size()));
    for (int row = 0; row < ListRowCount(*form.CFormats); ++row) {
        EXPECT_EQ(ListRowText(*form.CFormats, row).toStdString(), entries[static_cast<std::size_t>(row)]->FormatName());
        EXPECT_EQ(ListRowText(*form.CFormats, row, 3).toLongLong(), QtEntryBytes(*entries[static_cast<std::size_t>(row)]).size());
    }
    // Checked first because back() must not be called on an empty vector.
    ASSERT_FALSE(entries.empty());
    // The checks above compare the window with xclip; this one compares it with the bytes that
    // were offered, so an error common to both would still show.
    EXPECT_TRUE(QtEntryBytes(*entries.back()) == GetParam().bytes);
}

// Data with NULs needs its length, here 7. The UTF-8 text is split before the "e" because the hex
// escape would otherwise take that letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    Xclip, QtPaste,
    ::testing::Values(TOffer{"Utf8Text", "UTF8_STRING", QByteArray("Gr\xC3\xBC\xC3\x9F" "e, Qarvel\n")},
                      TOffer{"Html", "text/html", QByteArray("<b>bold</b> &amp; <i>more</i>")},
                      TOffer{"Png", "image/png", PngBytes()},
                      TOffer{"BinaryWithNuls", "application/x-qarvel-bin", QByteArray("\0a\0\0b\xFF\0", 7)},
                      TOffer{"SeveralMiBByIncr", "application/octet-stream", RandomBytes(5 * 1024 * 1024 + 3)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
