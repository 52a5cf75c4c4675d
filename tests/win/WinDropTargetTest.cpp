// The drop target with real OLE: its interface, the copy effect for every
// drag, the inspection on drop, an error stopped inside Drop, and the
// registration and its failure box.
#include "AsyncDataObject.h"
#include "WinTestWindow.h"
#include "inspect/GlobalDataObject.h"
#include "ole/ComRef.h"
#include "win/ui/Application.h"
#include "win/clipboard/DropTarget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Shows what Drop stopped as the window does.
class TRecordingLoader : public IDataObjectLoader {
public:
    void LoadDataObject(IDataObject* dataObj) override
    {
        // Noted before the throw, so the object is recorded even when the load fails. The pointer
        // is only compared and holds no reference.
        Loaded = dataObj;
        if (Fails)
            throw std::runtime_error("Assertion failure (Main, line 249)");
    }
    // HandleException takes no argument, so the error is thrown again here to make it the current
    // exception when it is called.
    void DropFailed(std::exception_ptr error) override
    {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            Application.HandleException();
        }
    }
    IDataObject* Loaded = nullptr;
    bool Fails = false;
};

// Each test gets a drop target with one reference held by the fixture, and Reported collects what
// the application's handler is given.
class DropTargetTest : public ::testing::Test {
protected:
    DropTargetTest()
    {
        Application.SetOnException([this](const std::exception& error) { Reported += error.what(); });
        Target = new TMDropTarget(Loader);
        // A new target starts with no references. This one keeps it alive, so the next AddRef in a
        // test answers 2.
        Target->AddRef();
    }
    ~DropTargetTest() override
    {
        Target->Release();
        // The handler captures this fixture, so it must be taken out before the fixture is gone.
        Application.SetOnException(nullptr);
    }

    // Declared first and so destroyed last: OLE stays initialized while the other members are
    // taken down.
    TOleInitialization Ole;
    TRecordingLoader Loader;
    TMDropTarget* Target;
    std::string Reported;
};

TEST_F(DropTargetTest, AnswersForUnknownAndDropTargetOnly)
{
    void* object = nullptr;
    EXPECT_EQ(Target->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(object, static_cast<IDropTarget*>(Target));
    // A successful QueryInterface adds a reference, which is given back here so that the fixture's
    // own stays the only one.
    Target->Release();
    EXPECT_EQ(Target->QueryInterface(IID_IDropTarget, &object), S_OK);
    Target->Release();
    EXPECT_EQ(Target->QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
    // object still held the target from the query before, so null shows that a refused query
    // clears it.
    EXPECT_EQ(object, nullptr);
}

TEST_F(DropTargetTest, CountsReferences)
{
    EXPECT_EQ(Target->AddRef(), 2u);
    EXPECT_EQ(Target->AddRef(), 3u);
    EXPECT_EQ(Target->Release(), 2u);
    EXPECT_EQ(Target->Release(), 1u);
}

TEST_F(DropTargetTest, AnswersCopyToEveryDragWhateverTheSourceAllows)
{
    // Includes sources that allow nothing or do not allow a copy: the answer does not depend on
    // what comes in.
    for (DWORD allowed : {DWORD(DROPEFFECT_NONE), DWORD(DROPEFFECT_MOVE), DWORD(DROPEFFECT_LINK),
                          DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE)}) {
        // The effect goes in as what the source allows and comes out as the answer, so it is set
        // again before DragOver.
        DWORD effect = allowed;
        EXPECT_EQ(Target->DragEnter(nullptr, 0, POINTL{}, &effect), S_OK);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY)) << "DragEnter allowing " << allowed;
        effect = allowed;
        EXPECT_EQ(Target->DragOver(MK_LBUTTON, POINTL{}, &effect), S_OK);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY)) << "DragOver allowing " << allowed;
    }
    EXPECT_EQ(Target->DragLeave(), S_OK);
    EXPECT_EQ(Loader.Loaded, nullptr);
}

TEST_F(DropTargetTest, DropInspectsTheDataAndAnswersCopy)
{
    TComRef<TGlobalDataObject> data(TGlobalDataObject::Create());
    // Starts as a move, so that the copy found afterwards must have been written by Drop.
    DWORD effect = DROPEFFECT_MOVE;
    EXPECT_EQ(Target->Drop(data.Get(), 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(Loader.Loaded, data.Get());
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(Reported, "");
}

TEST_F(DropTargetTest, ErrorInsideDropIsShownAndTheDropStillSucceeds)
{
    Loader.Fails = true;
    TComRef<TGlobalDataObject> data(TGlobalDataObject::Create());
    DWORD effect = DROPEFFECT_MOVE;
    // The loader's exception must not leave Drop, whose caller is OLE and expects an HRESULT. It
    // reaches Reported through DropFailed instead.
    EXPECT_EQ(Target->Drop(data.Get(), 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(Reported, "Assertion failure (Main, line 249)");
}

// Closes the first error box this process shows and keeps its text.
class TErrorBoxWatcher {
public:
    TErrorBoxWatcher()
        : FThread([this] {
              // 200 tries 50 ms apart, so the search gives up after about 10 s and leaves the text
              // empty.
              for (int tries = 0; tries < 200 && !FDone; ++tries) {
                  HWND box = FindWindowW(L"#32770", L"Error");
                  DWORD process = 0;
                  // Another program may show a dialog with the same class and title, so only a box
                  // of this process is touched.
                  if (box && GetWindowThreadProcessId(box, &process) && process == GetCurrentProcessId()) {
                      wchar_t text[256] = {};
                      GetDlgItemTextW(box, 0xFFFF, text, 256);
                      FText = text;
                      // Posted after the text has been read, since the box goes away once it
                      // handles the command. Posting does not wait for the thread that shows it.
                      PostMessageW(box, WM_COMMAND, IDOK, 0);
                      return;
                  }
                  Sleep(50);
              }
          })
    {
    }
    ~TErrorBoxWatcher()
    {
        // Ends the search early when Text was never called. After Text the thread is already
        // joined, hence the check.
        FDone = true;
        if (FThread.joinable())
            FThread.join();
    }
    // Once the box has been closed.
    std::wstring Text()
    {
        // The join makes FText complete without a lock. It also means that Text can be called only
        // once, as a second join would throw.
        FThread.join();
        return FText;
    }

private:
    std::atomic<bool> FDone{false};
    std::wstring FText;
    // Declared last because the thread starts during construction and uses the two members above
    // at once.
    std::thread FThread;
};

TEST_F(DropTargetTest, RegistersOnceAndShowsTheFailureCodeOfASecondRegistration)
{
    TWindowHandle window = CreateTestWindow();
    ASSERT_EQ(RegisterDropTarget(window.Get(), Loader), S_OK);
    std::wstring shown;
    HRESULT second;
    {
        // Must be running before the second registration, because a message box holds its caller
        // until somebody closes it.
        TErrorBoxWatcher watcher;
        second = RegisterDropTarget(window.Get(), Loader);
        // If the registration succeeded there would be no box, and Text would wait out the whole
        // search.
        if (second != S_OK)
            shown = watcher.Text();
    }
    EXPECT_EQ(second, DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(shown, L"RegisterDragDrop() Failed: Reason 80040101");
    // The failed second attempt must leave the first registration in place, so there is still one
    // to revoke.
    EXPECT_EQ(RevokeDragDrop(window.Get()), S_OK);
}

} // namespace

namespace {

// Keeps the callback without calling it, so the test decides when the read ends and with what
// result. Reads within Drop are still recorded by the base class.
class TLaterLoader : public TRecordingLoader {
public:
    void LoadDataObjectLater(IDataObject* dataObj, std::function<void(HRESULT)> ended) override
    {
        Later = dataObj;
        Ending = std::move(ended);
    }
    IDataObject* Later = nullptr;
    std::function<void(HRESULT)> Ending;
};

// A source that extracts asynchronously is let go at once and told the
// outcome once, when the read has ended; any other is read within Drop.
TEST(DropTargetAsync, OnlyASourceInAsyncModeIsReadLaterAndToldItsEndOnce)
{
    TOleInitialization ole;
    // Only a source with both Offers and Mode true is read later. Of the three outcomes tried
    // there, S_OK alone reports a copy; failing and aborting both report no effect.
    const struct {
        bool Offers;
        BOOL Mode;
        HRESULT Outcome; // what the read later ends with
        bool Later;
        DWORD Effect;    // told at the end
    } cases[] = {
        {false, FALSE, S_OK, false, 0},
        {true, FALSE, S_OK, false, 0},
        {true, TRUE, S_OK, true, DROPEFFECT_COPY},
        {true, TRUE, E_FAIL, true, DROPEFFECT_NONE},
        {true, TRUE, E_ABORT, true, DROPEFFECT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Offers) + " " + std::to_string(c.Mode) + " " + std::to_string(c.Outcome));
        TLaterLoader loader;
        TComRef<TMDropTarget> target(new TMDropTarget(loader));
        target->AddRef();
        TComRef<TGlobalDataObject> inner(TGlobalDataObject::Create());
        TComRef<TAsyncDataObject> data(new TAsyncDataObject(inner.Get(), c.Offers, c.Mode));
        DWORD effect = DROPEFFECT_MOVE;
        EXPECT_EQ(target->Drop(data.Get(), 0, POINTL{}, &effect), S_OK);
        EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
        // Exactly one of the two pointers is set, so an object is never loaded both within Drop
        // and later.
        EXPECT_EQ(loader.Later, c.Later ? data.Get() : nullptr);
        EXPECT_EQ(loader.Loaded, c.Later ? nullptr : data.Get());
        EXPECT_EQ(data->Started, c.Later ? 1 : 0);
        EXPECT_EQ(data->Ended, 0) << "Drop returned before the read ended";
        // No callback was handed over in these cases, and calling an empty std::function would
        // throw.
        if (!c.Later)
            continue;
        loader.Ending(c.Outcome);
        EXPECT_EQ(data->Ended, 1);
        EXPECT_EQ(data->EndResult, c.Outcome);
        EXPECT_EQ(data->EndEffect, c.Effect);
    }
}

} // namespace
