#include "win/clipboard/DropTarget.h"

#include "core/Utf.h"
#include "ole/ComRef.h"
#include "window/WindowTexts.h"

#include <shldisp.h>

#include <memory>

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
    // The source is told that its data was copied, whatever its reading gives.
    *pdwEffect = DROPEFFECT_COPY;
    try {
        Load(dataObj, *pdwEffect);
    } catch (...) {
        FLoader.DropFailed(std::current_exception());
    }
    return S_OK;
}

void TMDropTarget::Load(IDataObject* dataObj, DWORD effect)
{
    TComRef<IDataObjectAsyncCapability> async;
    BOOL later = FALSE;
    if (dataObj &&
        SUCCEEDED(dataObj->QueryInterface(IID_IDataObjectAsyncCapability, reinterpret_cast<void**>(async.Receive()))) &&
        async && SUCCEEDED(async->GetAsyncMode(&later)) && later && SUCCEEDED(async->StartOperation(nullptr))) {
        async.Get()->AddRef();
        std::shared_ptr<IDataObjectAsyncCapability> held(async.Get(), [](IDataObjectAsyncCapability* capability) {
            capability->Release();
        });
        FLoader.LoadDataObjectLater(dataObj, [held, effect](HRESULT result) {
            held->EndOperation(result, nullptr, SUCCEEDED(result) ? effect : DROPEFFECT_NONE);
        });
        return;
    }
    FLoader.CancelPaste();
    FLoader.LoadDataObject(dataObj);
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
