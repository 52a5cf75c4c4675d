// The drop target with real OLE: its interface, the copy effect for every
// drag, the inspection on drop, an error stopped inside Drop, and the
// registration and its failure box.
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

// Calls the drop target's COM methods directly, as OLE would during a drag, and checks what comes
// back. A loader that records the data object and can throw on demand takes the place of the
// inspection, and the application's exception handler is replaced so that an error caught inside
// Drop ends up in a string. The last test registers a real window twice; the failure box blocks
// the test thread, so a second thread finds the box, reads it and closes it.
class TRecordingLoader : public IDataObjectLoader {
public:
    void LoadDataObject(IDataObject* dataObj) override
    {
        Loaded = dataObj;
        if (Fails)
            throw std::runtime_error("Assertion failure (Main, line 249)");
    }
    IDataObject* Loaded = nullptr;
    bool Fails = false;
};

class DropTargetTest : public ::testing::Test {
protected:
    DropTargetTest()
    {
        Application.SetOnException([this](const std::exception& error) { Reported += error.what(); });
        Target = new TMDropTarget(Loader);
        // The target starts with a count of zero, so this first reference makes it one;
        // CountsReferences builds on that with its 2, 3, 2, 1.
        Target->AddRef();
    }
    ~DropTargetTest() override
    {
        Target->Release();
        Application.SetOnException(nullptr);
    }

    // Declared first, so it is built before the other members and destroyed after them.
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
    Target->Release();
    EXPECT_EQ(Target->QueryInterface(IID_IDropTarget, &object), S_OK);
    Target->Release();
    // object still holds the pointer from the query before, so the null check below proves that a
    // refused query clears it.
    EXPECT_EQ(Target->QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);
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
    for (DWORD allowed : {DWORD(DROPEFFECT_NONE), DWORD(DROPEFFECT_MOVE), DWORD(DROPEFFECT_LINK),
                          DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE)}) {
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
    EXPECT_EQ(Target->Drop(data.Get(), 0, POINTL{}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(Reported, "Assertion failure (Main, line 249)");
}

// Closes the first error box this process shows and keeps its text.
class TErrorBoxWatcher {
public:
    TErrorBoxWatcher()
        : FThread([this] {
              for (int tries = 0; tries < 200 && !FDone; ++tries) {
                  HWND box = FindWindowW(L"#32770", L"Error");
                  DWORD process = 0;
                  // Another program may show a dialog with the same class and title, so the box
                  // must belong to this process.
                  if (box && GetWindowThreadProcessId(box, &process) && process == GetCurrentProcessId()) {
                      wchar_t text[256] = {};
                      GetDlgItemTextW(box, 0xFFFF, text, 256);
                      FText = text;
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
        FDone = true;
        if (FThread.joinable())
            FThread.join();
    }
    // Once the box has been closed.
    std::wstring Text()
    {
        // Joining first makes FText readable without a lock. A second call would throw, as the
        // thread is then no longer joinable.
        FThread.join();
        return FText;
    }

private:
    std::atomic<bool> FDone{false};
    std::wstring FText;
    // Declared last, as the thread starts in the constructor and uses FDone and FText at once.
    std::thread FThread;
};

TEST_F(DropTargetTest, RegistersOnceAndShowsTheFailureCodeOfASecondRegistration)
{
    TWindowHandle window = CreateTestWindow();
    ASSERT_EQ(RegisterDropTarget(window.Get(), Loader), S_OK);
    std::wstring shown;
    HRESULT second;
    {
        // Must be running before the call, whose modal box would otherwise wait for a click.
        TErrorBoxWatcher watcher;
        second = RegisterDropTarget(window.Get(), Loader);
        // No box appears on success, and Text would then wait out all 200 tries of 50 ms, about 10
        // s.
        if (second != S_OK)
            shown = watcher.Text();
    }
    EXPECT_EQ(second, DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(shown, L"RegisterDragDrop() Failed: Reason 80040101");
    EXPECT_EQ(RevokeDragDrop(window.Get()), S_OK);
}

} // namespace
