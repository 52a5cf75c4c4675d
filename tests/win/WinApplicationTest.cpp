// The application object's error path: an error inside a window message is
// stopped there and reaches the error handler, and the message still gets
// an answer.
#include "win/ui/Application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class ApplicationErrorTest : public ::testing::Test {
protected:
    ApplicationErrorTest()
    {
        Application.SetOnException([this](const std::exception& error) { Reported += error.what(); });
    }
    ~ApplicationErrorTest() override { Application.SetOnException(nullptr); }

    std::string Reported;
};

TEST_F(ApplicationErrorTest, AMessageWithoutErrorAnswersWhatItsHandlerGave)
{
    EXPECT_EQ(GuardedMessage([] { return LRESULT(42); }), 42);
    EXPECT_EQ(Reported, "");
}

TEST_F(ApplicationErrorTest, AnErrorIsReportedAndTheMessageGetsTheFallbackAnswer)
{
    EXPECT_EQ(GuardedMessage([]() -> LRESULT { throw std::runtime_error("Assertion failure (Main, line 202)"); }, 7),
              7);
    EXPECT_EQ(Reported, "Assertion failure (Main, line 202)");
}

TEST_F(ApplicationErrorTest, AnErrorOfNoKnownKindIsReportedToo)
{
    GuardedMessage([]() -> LRESULT { throw 5; });
    EXPECT_EQ(Reported, "Unknown error");
}

} // namespace
