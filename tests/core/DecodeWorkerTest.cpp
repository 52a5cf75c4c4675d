/*
 * Checks the background decoding of entries and the plain text made from a decoded entry. A test
 * hands the worker an entry's bytes together with a shared owner; the worker signals a collector,
 * which then takes the results: the fields first, and for an image its pixels after them. A fake
 * pixel reader can stop the worker in the middle of an image, so that replacing or forgetting a
 * request happens at a known moment instead of by luck. Reader and collector are shared between
 * threads and guard their state with a mutex and a condition variable.
 */
#include "decode/DecodeWorker.h"
#include "decode/DecodedEntryText.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::string_literals;

// Carries only a byte count, by which a test can tell what the reader was given.
struct TFakePixels : TDecodedPixels {
    std::size_t Bytes = 0;
};

// Stands for the platform's readers, which the window tests exercise; this
// one can hold the worker inside a decoding until the test lets it go.
class THeldPixelReader : public IPixelReader {
public:
    // The entry is counted before the wait, so WaitEntered can return while this call is still
    // held. Waiting gives up FLock, which lets the test call Release; the wait has no time limit,
    // so a test that holds the reader must also release it.
    std::unique_ptr<TDecodedPixels> Read(const TImageInfo& image, TByteSpan bytes, std::string&) override
    {
        std::unique_lock<std::mutex> lock(FLock);
        ++FEntered;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return !FHeld; });
        auto pixels = std::make_unique<TFakePixels>();
        pixels->Bytes = image.FileHeader.size() + bytes.size();
        return pixels;
    }
    void Hold() { std::lock_guard<std::mutex> lock(FLock); FHeld = true; }
    void Release()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FHeld = false;
        FChanged.notify_all();
    }
    // FEntered is never reset, so the count covers the reader's whole life. A call that came in
    // before the wait is seen at once, because the condition is tested first. On a timeout the
    // assertion leaves only this helper, and the calling test goes on.
    void WaitEntered(int count)
    {
        std::unique_lock<std::mutex> lock(FLock);
        ASSERT_TRUE(FChanged.wait_for(lock, std::chrono::seconds(30), [&] { return FEntered >= count; }));
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    bool FHeld = false;
    int FEntered = 0;
};

// Collects what the worker hands over, as a window does on its own thread.
class TCollector {
public:
    // Counting the signal means that one raised before WaitFor begins is not lost.
    void Ready()
    {
        std::lock_guard<std::mutex> lock(FLock);
        ++FSignals;
        FChanged.notify_all();
    }
    // Returns at least the wanted number of results, or fewer after a wait of 30 seconds without a
    // signal, so callers check the size before indexing. It can return more, since each round
    // keeps all that Take gives.
    std::vector<TDecodeResult> WaitFor(TDecodeWorker& worker, std::size_t count)
    {
        std::vector<TDecodeResult> all;
        while (all.size() < count) {
            {
                std::unique_lock<std::mutex> lock(FLock);
                EXPECT_TRUE(FChanged.wait_for(lock, std::chrono::seconds(30), [this] { return FSignals > 0; }));
                if (FSignals == 0)
                    break;
                // Cleared before Take, not after: a signal that arrives in between then causes one
                // more round, at worst an empty one, instead of being wiped out with its result
                // still waiting. The inner block also frees FLock before the worker is called.
                FSignals = 0;
            }
            for (auto& result : worker.Take())
                all.push_back(std::move(result));
        }
        return all;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    int FSignals = 0;
};

// A signature, a header for 2 by 2 pixels with four channels of 8 bits, and an end chunk: 45 bytes
// with no pixel data and zeros for checksums. That is enough here, as the fake reader only counts
// bytes.
const std::string kPng = "\x89PNG\r\n\x1A\n"s + Be32(13) + "IHDR" + Be32(2) + Be32(2) + "\x08\x06\0\0\0"s + Be32(0) +
                         Be32(0) + "IEND" + Be32(0);

TEST(TDecodeWorker, AnImageYieldsItsFieldsFirstThenItsPixels)
{
    THeldPixelReader reader;
    TCollector collector;
    // Declared after the reader and the collector so that it is destroyed before them; it is given
    // references to both.
    TDecodeWorker worker(reader, [&] { collector.Ready(); });
    auto owner = std::make_shared<std::string>(kPng);
    worker.Decode(owner, "PNG", Span(*owner));

    std::vector<TDecodeResult> results = collector.WaitFor(worker, 2);
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[0].Entry);
    EXPECT_EQ(results[0].Entry->Title, "PNG image");
    EXPECT_FALSE(results[0].Pixels);
    ASSERT_TRUE(results[1].Pixels);
    // The reader adds the size of any file header to that of the bytes, so equality also shows
    // that a PNG gets no extra header.
    EXPECT_EQ(static_cast<TFakePixels&>(*results[1].Pixels).Bytes, kPng.size());
}

// An entry whose bytes could not be had says why before anything else.
TEST(TDecodeWorker, AnEntryWithoutItsBytesSaysWhyFirst)
{
    THeldPixelReader reader;
    TCollector collector;
    TDecodeWorker worker(reader, [&] { collector.Ready(); });
    auto owner = std::make_shared<std::string>();
    // The span is empty, and the last argument is the reason that must come back as the value of
    // the first field.
    worker.Decode(owner, "text/html", Span(*owner), "the owner sent nothing before its deadline");

    std::vector<TDecodeResult> results = collector.WaitFor(worker, 1);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].Entry);
    ASSERT_FALSE(results[0].Entry->Fields.empty());
    EXPECT_EQ(results[0].Entry->Fields.front().Name, "Not fetched");
    EXPECT_EQ(results[0].Entry->Fields.front().Value, "the owner sent nothing before its deadline");
}

TEST(TDecodeWorker, ANewerRequestReplacesOneStillBeingDecoded)
{
    THeldPixelReader reader;
    TCollector collector;
    TDecodeWorker worker(reader, [&] { collector.Ready(); });
    auto image = std::make_shared<std::string>(kPng);
    // Must come before Decode, or the worker could pass through the reader before it is held.
    reader.Hold();
    worker.Decode(image, "PNG", Span(*image));
    reader.WaitEntered(1);

    auto text = std::make_shared<std::string>("new\0"s);
    worker.Decode(text, "CF_TEXT", Span(*text));
    reader.Release();

    std::vector<TDecodeResult> results = collector.WaitFor(worker, 1);
    // One result only: the image's pixels are dropped, and so are its fields, which nobody had
    // taken when the text was requested.
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].Entry);
    EXPECT_EQ(results[0].Entry->Body, "new");
    EXPECT_TRUE(worker.Take().empty());
}

// Asks for a PNG and holds the worker inside its pixels; the worker alone
// keeps the entry, which the returned reference watches.
std::weak_ptr<std::string> DecodeHeldPng(TDecodeWorker& worker, THeldPixelReader& reader)
{
    auto owner = std::make_shared<std::string>(kPng);
    std::weak_ptr<std::string> watch = owner;
    reader.Hold();
    // The span is made through the weak reference because owner is moved from in the same call and
    // the arguments have no fixed order; reading owner here could find it empty.
    worker.Decode(std::move(owner), "PNG", Span(*watch.lock()));
    reader.WaitEntered(1);
    return watch;
}

TEST(TDecodeWorker, KeepsTheEntryAliveUntilItIsDone)
{
    THeldPixelReader reader;
    TCollector collector;
    std::weak_ptr<std::string> watch;
    {
        // The inner block destroys the worker before the last check, so a reference it still held
        // just after handing over the pixels cannot make the test fail at random.
        TDecodeWorker worker(reader, [&] { collector.Ready(); });
        watch = DecodeHeldPng(worker, reader);
        EXPECT_FALSE(watch.expired());
        reader.Release();
        collector.WaitFor(worker, 2);
    }
    EXPECT_TRUE(watch.expired());
}

// An entry that leaves the view (a secret's, once the next clipboard is
// listed) yields nothing more, though its decoding was under way.
TEST(TDecodeWorker, ForgottenRequestsYieldNothing)
{
    THeldPixelReader reader;
    TCollector collector;
    TDecodeWorker worker(reader, [&] { collector.Ready(); });
    std::weak_ptr<std::string> watch = DecodeHeldPng(worker, reader);
    worker.Forget();
    reader.Release();
    // No result is expected, so there is no signal to wait for. The entry's expiry shows instead
    // that the worker has let go of it, and only then does an empty Take prove anything.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!watch.expired() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    ASSERT_TRUE(watch.expired()) << "the worker is done with it";
    EXPECT_TRUE(worker.Take().empty());
}

TEST(DecodedEntryText, ListsFieldsWarningsAndTheBody)
{
    TDecodedEntry entry;
    entry.Title = "HTML Format";
    // The optional third value is the byte a field points at. The text adds it in hex, with the
    // word byte when the value isn't that same number; Size has none and gets no addition.
    entry.Fields = {{"Size", "230 bytes"}, {"StartFragment", "171", 171}, {"Fragment", "bytes 171 to 200", 171}};
    entry.Warnings = {{55, "StartFragment (174) is 3 bytes after the end of <!--StartFragment--> at byte 171"}};
    // Added to the one listed warning, this gives the 5 in the heading.
    entry.WarningsNotListed = 4;
    entry.Body = "<b>x</b>";
    EXPECT_EQ(DecodedEntryText(entry), "HTML Format\n\n"
                                       "Size:          230 bytes\n"
                                       "StartFragment: 171 (0x000000AB)\n"
                                       "Fragment:      bytes 171 to 200 (byte 0x000000AB)\n"
                                       "\nWarnings (5)\n"
                                       "  byte 55 (0x00000037): StartFragment (174) is 3 bytes after the end of <!--StartFragment--> at byte 171\n"
                                       "  and 4 more, not listed\n"
                                       "\n<b>x</b>");
    // The lines that point into the bytes: the two offsets and the warning.
    std::vector<std::pair<std::size_t, std::uint64_t>> targets;
    for (const TLineTarget& target : DecodedEntryTargets(entry))
        targets.emplace_back(target.Line, target.Offset);
    EXPECT_EQ(targets, (std::vector<std::pair<std::size_t, std::uint64_t>>{{3, 171}, {4, 171}, {7, 55}}));

    TDecodedEntry image = DecodeEntry("PNG", Span(kPng));
    std::string text = DecodedEntryText(image);
    // The search includes the padding after the label, which differs from the width in the entry
    // above, so a change to the PNG entry's field names can break this check.
    EXPECT_NE(text.find("Image:          PNG, 2 \u00D7 2, 32 bits per pixel\n"), std::string::npos) << text;
}

} // namespace
