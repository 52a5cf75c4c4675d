// A paste run on the worker thread, in a real window: the window goes on
// answering while the owner is silent, and a slow paste shows its progress
// and can be cancelled.
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "qt/SelectionPaste.h"
#include "qt/TransferProgressWindow.h"
#include "qt/X11SelectionSource.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

struct TPasteResult {
    bool Ended = false;
    bool Cancelled = false;
    TComRef<IDataObject> Object;
};

class QtSelectionPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow.resize(200, 100);
        ShowAt(FWindow, 50, 50);
    }

    bool Start(std::chrono::milliseconds deadline)
    {
        FPaste.Runner().SetStallDeadline(deadline);
        return FPaste.Start(TSelection::Clipboard, [this](TComRef<IDataObject> object, bool cancelled) {
            FResult.Ended = true;
            FResult.Cancelled = cancelled;
            FResult.Object = std::move(object);
        });
    }

    // The application before any widget.
    struct TApplication {
        TApplication() { EnsureApplication(); }
    } FApplication;
    QWidget FWindow;
    TSelectionPaste FPaste{std::make_shared<TX11SelectionSource>(), &FWindow};
    TPasteResult FResult;
};

// A timer on the window's thread keeps ticking through the whole wait for
// the silent targets: the longest gap is far below the wait itself.
TEST_F(QtSelectionPaste, TheWindowAnswersWhileTheOwnerIsSilent)
{
    constexpr auto kDeadline = 3s;
    TX11TestOwner owner({{"text/plain", TOwnerAnswer::Bytes, "answered"},
                         {"silent-1", TOwnerAnswer::Silent, {}},
                         {"silent-2", TOwnerAnswer::Silent, {}}});
    ASSERT_TRUE(owner.Owns());
    TClock::duration longest{};
    auto lastTick = TClock::now();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, TClock::now() - lastTick);
        lastTick = TClock::now();
    });
    ticks.start(10);

    ASSERT_TRUE(Start(kDeadline));
    EXPECT_FALSE(Start(kDeadline)); // one paste at a time
    ASSERT_TRUE(WaitUntil([&] { return FResult.Ended; }, 60s));

    EXPECT_FALSE(FResult.Cancelled);
    ASSERT_TRUE(FResult.Object);
    EXPECT_EQ(Inspect(FResult.Object.Get()).size(), 4u);
    EXPECT_LT(longest, kDeadline / 2);
}

// An owner that starts a transfer and stops: after the delay the progress
// window names what is being read; Esc ends the paste at once.
TEST_F(QtSelectionPaste, ASlowPasteShowsItsProgressAndEscCancelsIt)
{
    TX11TestOwner owner({{"application/x-qarvel-stuck", TOwnerAnswer::IncrThenStop, QByteArray(10000, 'x')}});
    ASSERT_TRUE(owner.Owns());
    ASSERT_TRUE(Start(600s));

    ASSERT_TRUE(WaitUntil([&] { return FPaste.ProgressWindow() && FPaste.ProgressWindow()->isVisible(); }));
    auto* text = FPaste.ProgressWindow()->findChild<QLabel*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(WaitUntil([&] { return text->text().startsWith("Reading application/x-qarvel-stuck from the clipboard"); }))
        << text->text().toStdString();
    EXPECT_FALSE(FResult.Ended);

    QTest::keyClick(&FWindow, Qt::Key_Escape);
    EXPECT_TRUE(FResult.Ended);
    EXPECT_TRUE(FResult.Cancelled);
    EXPECT_FALSE(FResult.Object);
    EXPECT_FALSE(FPaste.ProgressWindow()->isVisible());
    EXPECT_FALSE(FPaste.Running());
}

} // namespace
