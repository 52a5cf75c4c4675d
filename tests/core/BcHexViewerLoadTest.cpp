// The three load functions: global memory, streams and files, copied into
// the control's own buffer.
#include "BcHexViewerTestFixture.h"

#include "inspect/HexViewerGlobalLoad.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace {

using Load = BcHexViewerTest;

// Takes the length from the view, so zero bytes in the block do not cut the text short. Tests that
// expect no block check Address() for null and do not call this.
std::string BytesShown(const TBcHexViewer& view)
{
    return std::string(static_cast<const char*>(view.Address()), static_cast<std::size_t>(view.DataSize()));
}

// A stream whose reads fail after the length has been found.
class TFailingBuffer : public std::streambuf {
protected:
    // Seeking to the end reports 100, so a caller that measures the stream gets a believable
    // length and goes on to read. Asking for the current position returns the last one set.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override
    {
        FPosition = (dir == std::ios_base::end ? 100 : dir == std::ios_base::cur ? FPosition : 0) + off;
        return FPosition;
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override { return FPosition = pos; }
    // No get area is ever set up, so the first read already ends here.
    int_type underflow() override { throw std::runtime_error("device gone"); }

private:
    off_type FPosition = 0;
};

// Owns one file on disk for the length of a test. Copying is disabled because two owners would
// both remove the same path.
class TTempFile {
public:
    explicit TTempFile(const std::string& contents)
    {
        static std::atomic<int> counter{0};
        // The counter keeps the names of several files in one process apart.
        FPath = std::filesystem::temp_directory_path() /
                ("BcHexViewerLoad-" + std::to_string(counter++) + "-" + std::to_string(std::rand()) + ".bin");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a test opens it.
        std::ofstream(FPath, std::ios::binary) << contents;
    }
    ~TTempFile() { std::filesystem::remove(FPath); }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;
    std::string Name() const { return FPath.string(); }

private:
    std::filesystem::path FPath;
};

TEST_F(Load, FromGlobalMemoryCopiesAndLeavesTheHandleAlone)
{
    HGLOBAL hMem = GlobalFromBytes("global memory block!", 20);

    // Twenty bytes at 16 per line give the two lines expected below.
    LoadFromHGLOBAL(view, hMem);
    EXPECT_EQ(BytesShown(view), "global memory block!");
    EXPECT_TRUE(view.Active());
    EXPECT_EQ(view.Layout().LineCount, 2);
    EXPECT_EQ(GlobalFlags(hMem) & GMEM_LOCKCOUNT, 0u);  // unlocked again
    std::memset(TGlobalLock(hMem).Bytes(), 0, 20); // the view has its own copy
    EXPECT_EQ(BytesShown(view), "global memory block!");
    // The test still owns the handle after the load and must free it itself.
    GlobalFree(hMem);
}

TEST_F(Load, EmptySourcesShowNothing)
{
    // Windows returns a valid handle for a movable block of zero bytes, but there is no memory
    // behind it to lock.
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    std::istringstream emptyStream;
    for (int source = 0; source < 2; ++source) {
        // Each source starts from a visible block, so the null address below shows that the empty
        // load replaced it.
        Show(40);
        if (source == 0)
            LoadFromHGLOBAL(view, empty);
        else
            view.LoadFromStream(&emptyStream);
        EXPECT_EQ(view.Address(), nullptr) << source;
        EXPECT_FALSE(view.Active()) << source;
        EXPECT_EQ(view.Layout().LineCount, 0) << source;
    }
    GlobalFree(empty);
}

TEST_F(Load, FromStreamTakesItWholeFromTheBeginning)
{
    std::istringstream stream("0123456789abcdef!");
    // Reading on from here would give just "abcdef!", so the full text proves that the load
    // rewinds first.
    stream.seekg(10);
    view.LoadFromStream(&stream);
    EXPECT_EQ(BytesShown(view), "0123456789abcdef!");
    EXPECT_EQ(view.FileName(), "");

    view.LoadFromStream(nullptr);  // does nothing
    EXPECT_EQ(BytesShown(view), "0123456789abcdef!");
}

TEST_F(Load, FailedStreamShowsNothingAndPassesTheErrorOn)
{
    std::istringstream good("shown before");
    view.LoadFromStream(&good);
    TFailingBuffer failing;
    std::istream stream(&failing);
    // An istream catches what its buffer throws and merely sets badbit. With this mask it
    // rethrows, so the error can reach the caller of LoadFromStream.
    stream.exceptions(std::ios::badbit);
    EXPECT_THROW(view.LoadFromStream(&stream), std::exception);
    // The earlier block must be gone too: after a failure neither "shown before" nor a partly
    // filled buffer may remain.
    EXPECT_EQ(view.Address(), nullptr);
    EXPECT_EQ(view.DataSize(), 0);
    EXPECT_FALSE(view.Active());
    // A line with data would add tabbed and byte outputs, so text alone means blank rows and the
    // mark column.
    for (const THexOutput& out : PaintFrame())
        EXPECT_EQ(out.Kind, THexOutputKind::Text);
}

TEST_F(Load, FromFileOnceByName)
{
    TTempFile file("file contents");
    view.SetFileName(file.Name());  // the property loads
    EXPECT_EQ(BytesShown(view), "file contents");
    EXPECT_EQ(view.FileName(), file.Name());

    // The same name again does nothing, even after another source replaced
    // the buffer.
    std::istringstream other("other");
    // Loading a stream leaves the file name as it was, which is why the repeated name below is
    // still recognised.
    view.LoadFromStream(&other);
    view.LoadFromFile(file.Name());
    EXPECT_EQ(BytesShown(view), "other");
    EXPECT_EQ(view.FileName(), file.Name());
}

TEST_F(Load, NamesThatAreNoFileAreIgnored)
{
    std::istringstream shown("shown");
    view.LoadFromStream(&shown);
    const std::string folder = std::filesystem::temp_directory_path().string();
    // An existing folder, a missing file and an empty name are each passed over without an error.
    // The name is not remembered either, so FileName() stays empty.
    for (const std::string& name : {folder, folder + "/no-such-file-BcHexViewer.bin", std::string()}) {
        EXPECT_NO_THROW(view.LoadFromFile(name)) << name;
        EXPECT_EQ(BytesShown(view), "shown") << name;
        EXPECT_EQ(view.FileName(), "") << name;
    }
}

TEST_F(Load, NegativeSizeIsRefused)
{
    Show(40);
    EXPECT_THROW(view.SetDataSize(-1), std::invalid_argument);
    // The size is checked before anything changes, so the old block stays in place.
    EXPECT_EQ(view.DataSize(), 40);
}

} // namespace
