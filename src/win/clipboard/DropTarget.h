// The OLE drop target of the main window: answers every drag but its own
// with the copy effect and hands a drop's data object to the window's
// inspection; a source that extracts asynchronously
// (IDataObjectAsyncCapability) is let go at once and told the outcome when
// the read has ended.
#pragma once

#include "ole/InterfacedObject.h"

#include <exception>
#include <functional>

// Where a dropped data object goes. An error never travels into OLE: the
// loader is handed it to show.
class IDataObjectLoader {
public:
    // What loading a drop raised, caught inside Drop; the source is still
    // told that its data was copied.
    virtual void DropFailed(std::exception_ptr error) = 0;
    // Reads the drop now, within Drop. A loader that waits for a worker
    // here in a message loop may meet another drop inside it, which then
    // takes over.
    virtual void LoadDataObject(IDataObject* dataObj) = 0;
    // Reads the drop after Drop has returned (its source extracts
    // asynchronously); ended is called once with the result: S_OK once
    // read and shown, a failure otherwise. Loaders that cannot read later
    // read it now.
    virtual void LoadDataObjectLater(IDataObject* dataObj, std::function<void(HRESULT)> ended)
    {
        LoadDataObject(dataObj);
        ended(S_OK);
    }
    // A drop wins over a paste still being read: called before the drop's
    // data is loaded.
    virtual void CancelPaste() {}
    // A drag the window started itself: dropping it back would only list
    // the same entries again, so it is refused.
    virtual bool OwnDrag() const { return false; }

protected:
    ~IDataObjectLoader() = default;
};

class TMDropTarget final : public TInterfacedObject<IDropTarget> {
public:
    // Starts with no reference: the registration takes the first one, and
    // the object frees itself when the last is released.
    explicit TMDropTarget(IDataObjectLoader& loader) : TInterfacedObject(IID_IDropTarget, 0), FLoader(loader) {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* dataObj, DWORD grfKeyState, POINTL pt,
                                        DWORD* pdwEffect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* dataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;

private:
    ~TMDropTarget() override = default;
    // Now, or later where the source extracts asynchronously.
    void Load(IDataObject* dataObj, DWORD effect);

    IDataObjectLoader& FLoader;
};

// Registers a new drop target for window; on failure shows the error box
// and the window goes on without drag-and-drop. Returns the OLE result.
HRESULT RegisterDropTarget(HWND window, IDataObjectLoader& loader);
