// The OLE drop target of the main window: answers every drag but its own
// with the copy effect and hands a drop's data object to the window's
// inspection.
#pragma once

#include "ole/InterfacedObject.h"

// Where a dropped data object goes.
class IDataObjectLoader {
public:
    virtual void LoadDataObject(IDataObject* dataObj) = 0;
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

    IDataObjectLoader& FLoader;
};

// Registers a new drop target for window; on failure shows the error box
// and the window goes on without drag-and-drop. Returns the OLE result.
HRESULT RegisterDropTarget(HWND window, IDataObjectLoader& loader);
