// Who owns an X11 selection, and being told when it changes.
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "qt/x11/X11OwnerProcess.h"

#include <gtest/gtest.h>

namespace {

// The tests' own owner runs in this process. (xclip would not do: it forks
// after connecting, so the server knows it by its parent's id, gone then.)
TEST(QtX11Owner, TheOwnersProcessIsNamedByItsExecutable)
{
    EnsureApplication();
    TX11TestOwner owner({{"text/plain", TOwnerAnswer::Bytes, "mine"}});
    ASSERT_TRUE(owner.Owns());
    EXPECT_EQ(X11SelectionOwnerProcess(TSelection::Clipboard), "qarvel_qt_tests");
    EXPECT_NE(X11SelectionOwnerProcess(TSelection::Primary), "qarvel_qt_tests");
}

TEST(QtX11Owner, PrimaryHasAnOwnerOfItsOwn)
{
    EnsureApplication();
    TX11TestOwner owner({{"UTF8_STRING", TOwnerAnswer::Bytes, "selected"}}, "PRIMARY");
    ASSERT_TRUE(owner.Owns());
    XclipOffer("text/plain", "copied");
    EXPECT_EQ(X11SelectionOwnerProcess(TSelection::Primary), "qarvel_qt_tests");
    EXPECT_NE(X11SelectionOwnerProcess(TSelection::Clipboard), "qarvel_qt_tests");
}

} // namespace
