// The Linux decoded view with a 64 MiB text entry and a 4096 x 4096 PNG:
// the time from the request to the first view (fields and text), to the
// picture, and the longest the window's thread went without answering a
// 5 ms timer meanwhile. Prints figures; never fails on time.
#include "decode/DecodedEntryText.h"
#include "qt/ui/DecodedView.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct TFigures {
    double FirstViewMs = -1;
    double LastViewMs = -1;
    double LongestStallMs = 0;
};

TFigures Measure(TDecodedView& view, std::shared_ptr<QByteArray> bytes, const char* formatName, int views)
{
    TFigures figures;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    int shown = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        qint64 now = clock.nsecsElapsed();
        figures.LongestStallMs = std::max(figures.LongestStallMs, (now - lastTick) / 1e6);
        lastTick = now;
    });
    // The first view: the decoded fields have replaced the "decoding" line;
    // the second: the picture.
    const QString decoding = QString::fromStdString(DecodingText(formatName)).section('\n', 0, 0);
    auto viewsShown = [&] {
        return (view.Text->document()->firstBlock().text() != decoding ? 1 : 0) +
               (view.Picture->pixmap().isNull() ? 0 : 1);
    };
    auto note = [&] {
        int now = viewsShown();
        double ms = clock.nsecsElapsed() / 1e6;
        if (now > shown && shown == 0)
            figures.FirstViewMs = ms;
        if (now > shown)
            figures.LastViewMs = ms;
        shown = std::max(shown, now);
    };
    clock.start();
    ticker.start();
    view.Picture->clear();
    view.Core().Follow(bytes, formatName,
                       {reinterpret_cast<const std::uint8_t*>(bytes->constData()), static_cast<std::size_t>(bytes->size())});
    while (shown < views && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        note();
    }
    // The stall that ends with the last view counts too.
    QApplication::processEvents();
    return figures;
}

QByteArray NoisePng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    QRandomGenerator generator(12);
    for (int y = 0; y < side; ++y)
        generator.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), side);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return png;
}

void Print(const char* what, qsizetype size, const TFigures& figures)
{
    std::printf("%-28s %10lld bytes  first view %8.1f ms  last view %8.1f ms  longest unanswered %6.1f ms\n", what,
                static_cast<long long>(size), figures.FirstViewMs, figures.LastViewMs, figures.LongestStallMs);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget main;
    main.setGeometry(20, 20, 457, 432);
    main.show();
    TDecodedView view(&main);
    view.ShowBeside(main);
    QApplication::processEvents();

    auto text = std::make_shared<QByteArray>();
    text->reserve(64 << 20);
    while (text->size() < (64 << 20))
        text->append("Gr\xC3\xBC\xC3\x9F" "e, Qarvel. The quick brown fox jumps over the lazy dog.\n");
    Print("64 MiB UTF8_STRING", text->size(), Measure(view, text, "UTF8_STRING", 1));

    auto png = std::make_shared<QByteArray>(NoisePng(4096));
    Print("4096 x 4096 PNG", png->size(), Measure(view, png, "PNG", 2));
    return 0;
}
