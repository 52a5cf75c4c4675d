#include "win/clipboard/DropTarget.h"

#include "window/WindowTexts.h"
#include "win/ui/Application.h"
#include "core/Utf.h"

HRESULT TMDropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD* pdwEffect)
{
    *pdwEffect = FLoader.OwnDrag() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    return S_OK;
}

HRESULT TMDropTarget::DragOver(DWORD, POINTL, DWORD* pdwEffect)
{
    *pdwEffect = FLoader.OwnDrag() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    return S_OK;
}

HRESULT TMDropTarget::DragLeave() { return S_OK; }

HRESULT TMDropTarget::Drop(IDataObject* dataObj, DWORD, POINTL, DWORD* pdwEffect)
{
    if (FLoader.OwnDrag()) {
        *pdwEffect = DROPEFFECT_NONE;
        return S_OK;
    }
    // An error must not travel into OLE: it is shown here, and the source
    // is still told that its data was copied.
    try {
        FLoader.CancelPaste();
        FLoader.LoadDataObject(dataObj);
    } catch (...) {
        Application.HandleException();
    }
    *pdwEffect = DROPEFFECT_COPY;
    return S_OK;
}

HRESULT RegisterDropTarget(HWND window, IDataObjectLoader& loader)
{
    auto* target = new TMDropTarget(loader);
    // Hold a reference across the call so that a refused registration
    // frees the object.
    target->AddRef();
    HRESULT result = RegisterDragDrop(window, target);
    target->Release();
    if (FAILED(result))
        MessageBoxW(window, WideText(RegisterDragDropFailedText(static_cast<std::uint32_t>(result))).c_str(),
                    L"Error", MB_OK | MB_ICONERROR);
    return result;
}
