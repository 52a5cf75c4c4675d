// The window's Offer Saved on X11: the window's process owns the clipboard
// and serves the entries until a newer offer replaces them or it goes.
#include "QtTestSupport.h"

#include "qt/desktop/SavedOffer.h"

#include <gtest/gtest.h>

namespace {

TEST(QtSavedOffer, ServesUntilReplacedAndEndsWithTheWindow)
{
    EnsureApplication();
    {
        TQtSavedOffer offer;
        offer.Offer({SavedEntry("application/x-qarvel-one", "1"), SavedEntry("text/x-qarvel-two", "22")});
        EXPECT_EQ(XclipTargets(), QStringList({"application/x-qarvel-one", "text/x-qarvel-two"}));
        EXPECT_TRUE(XclipRead("text/x-qarvel-two") == "22");

        offer.Offer({SavedEntry("application/x-qarvel-next", std::string(3 << 20, 'n'))});
        EXPECT_EQ(XclipTargets(), QStringList{"application/x-qarvel-next"});
        EXPECT_TRUE(XclipRead("application/x-qarvel-next") == QByteArray(3 << 20, 'n'));
    }
    EXPECT_TRUE(WaitUntil([] { return XclipTargets().isEmpty(); }));
}

} // namespace
