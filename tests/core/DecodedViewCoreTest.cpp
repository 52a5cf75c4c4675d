/*
 * Drives the decoded view's core with a painter that records what it is given and a pixel reader
 * that refuses all images. Follow, SetVisible and SetNote are called directly by the tests, while
 * decoding is done by a worker whose results reach the painter when the fixture takes them. A test
 * therefore names the text it waits for, and checks captions and pictures after that. Captions and
 * the text for an empty view are expected at once, without such a wait.
 */
#include "decode/DecodedEntryText.h"
#include "decode/DecodedViewCore.h"

#include "DecodeTestSupport.h"
#include "DecodedResultsWaiting.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::string_literals;

// Keeps the state a window would show, so that a test compares what stands in the view now and not
// the calls that led there.
class TRecordingPainter : public IDecodedViewPainter {
public:
    void ShowCaption(const std::string& caption) override { Caption = caption; }
    void ShowText(const std::string& text) override
    {
        // New text replaces the whole view, so the pictures counted under the old text are dropped
        // with it. AppendText leaves the count alone.
        Text = text;
        Pictures = 0;
    }
    void AppendText(const std::string& text) override { Text += text; }
    void ShowPixels(std::unique_ptr<TDecodedPixels>) override { ++Pictures; }

    std::string Caption, Text;
    int Pictures = 0;
};

class TFailingPixelReader : public IPixelReader {
public:
    std::unique_ptr<TDecodedPixels> Read(const TImageInfo&, TByteSpan, std::string& error) override
    {
        // The wording must stay in step with the test below that looks for it at the end of the
        // core's message.
        error = "no reader for this";
        return nullptr;
    }
};

class DecodedViewCore : public ::testing::Test {
protected:
    // Hands the core what the worker has delivered, as the window's thread would.
    bool TakeResultsUntil(const std::string& text)
    {
        // The painted text is looked at before any wait, so a text that already stands there is
        // accepted at once. A false result means the wait ran out.
        return FResults.TakeUntil(FCore, [&] { return FPainter.Text.find(text) != std::string::npos; });
    }

    TRecordingPainter FPainter;
    TFailingPixelReader FReader;
    TDecodedResultsWaiting FResults;
    // Declared last, because it is built from the three members above and, members being destroyed
    // in reverse order, goes before them.
    TDecodedViewCore FCore{FPainter, FReader, FResults.Signal()};
};

TEST_F(DecodedViewCore, AHiddenViewDecodesNothingAndCatchesUpWhenShown)
{
    EXPECT_EQ(FPainter.Text, NothingDisplayedText());
    auto bytes = std::make_shared<std::string>("plain words");
    FCore.Follow(bytes, "text/plain", Span(*bytes));
    EXPECT_EQ(FPainter.Text, NothingDisplayedText());

    FCore.SetVisible(true);
    EXPECT_EQ(FPainter.Caption, DecodedViewCaption("text/plain"));
    EXPECT_TRUE(TakeResultsUntil("plain words"));

    // No wait follows this call: an entry of null has nothing to decode, so its caption and text
    // must stand when Follow returns.
    FCore.Follow(nullptr, "", {});
    EXPECT_EQ(FPainter.Caption, DecodedViewCaption(""));
    EXPECT_EQ(FPainter.Text, NothingDisplayedText());
}

TEST_F(DecodedViewCore, PixelsTheReadersRefuseAreNamedAfterTheFields)
{
    // A 1x1 24-bit DIB: its fields decode, its pixels go to the reader.
    std::string dib = Le32(40) + Le32(1) + Le32(1) + Le16(1) + Le16(24) + Le32(0) + Le32(4) + Le32(0) + Le32(0) +
                      Le32(0) + Le32(0) + std::string(4, '\0');
    // The fields take 40 bytes. One 24-bit pixel is three bytes, padded to a row of four, which is
    // the image size given in the fields.
    auto bytes = std::make_shared<std::string>(dib);
    FCore.SetVisible(true);
    FCore.Follow(bytes, "CF_DIB", Span(*bytes));
    EXPECT_TRUE(TakeResultsUntil("\n\nThe image readers could not decode the pixels: no reader for this"));
    EXPECT_EQ(FPainter.Pictures, 0);
}

// Choosing a line that points into the bytes (here the warnings) hands on
// its offset; any other line, and every line of an entry no longer shown, hands on nothing.
TEST_F(DecodedViewCore, ALineThatPointsIntoTheBytesHandsOnItsOffset)
{
    std::vector<std::uint64_t> chosen;
    FCore.OnOffsetChosen([&](std::uint64_t offset) { chosen.push_back(offset); });
    // The s suffix keeps the zero byte, which a plain literal would lose on its way into a string.
    // The bytes at 5 and 6 are thus the zero and the 0xFF that the warnings name.
    auto bytes = std::make_shared<std::string>("words\0"s + "\xFF"s);
    FCore.SetVisible(true);
    FCore.Follow(bytes, "text/plain", Span(*bytes));
    ASSERT_TRUE(TakeResultsUntil("Warnings"));
    auto lines = [&] {
        std::vector<std::string> split;
        std::istringstream text(FPainter.Text);
        for (std::string line; std::getline(text, line);)
            split.push_back(line);
        return split;
    }();
    // Each line is chosen in turn, headings and plain text included, so the list below also shows
    // that those other lines add no offset.
    for (std::size_t line = 0; line < lines.size(); ++line)
        FCore.ChooseLine(line);
    EXPECT_EQ(chosen, (std::vector<std::uint64_t>{5, 6})) << FPainter.Text;
    EXPECT_NE(FPainter.Text.find("\n  byte 6 (0x00000006): "), std::string::npos) << FPainter.Text;

    chosen.clear();
    // The old line numbers are used again after this, so lines that gave 5 and 6 before must now
    // give nothing.
    FCore.Follow(nullptr, "", {});
    for (std::size_t line = 0; line < lines.size(); ++line)
        FCore.ChooseLine(line);
    EXPECT_TRUE(chosen.empty());
}

} // namespace

namespace {

TEST_F(DecodedViewCore, ANoteStandsAboveTheTextUntilAnotherEntryIsFollowed)
{
    auto bytes = std::make_shared<std::string>("plain words");
    FCore.Follow(bytes, "text/plain", Span(*bytes));
    FCore.SetVisible(true);
    ASSERT_TRUE(TakeResultsUntil("plain words"));

    FCore.SetNote("\"text/plain\" is shown from the paste at T and is no longer listed.");
    ASSERT_TRUE(TakeResultsUntil("plain words"));
    EXPECT_TRUE(FPainter.Text.starts_with("\"text/plain\" is shown from the paste at T and is no longer listed.\n\n"))
        << FPainter.Text;

    // Same format name as before but another entry, so the note has to go because of the new entry
    // and not because of a new name.
    auto other = std::make_shared<std::string>("other words");
    FCore.Follow(other, "text/plain", Span(*other));
    ASSERT_TRUE(TakeResultsUntil("other words"));
    EXPECT_EQ(FPainter.Text.find("no longer listed"), std::string::npos);
}

} // namespace
