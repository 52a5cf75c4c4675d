#include "win/clipboard/EntryDrag.h"

#include "inspect/DropFormatInfo.h"
#include "inspect/GlobalDataObject.h"
#include "ole/GlobalMemory.h"
#include "win/clipboard/DropSource.h"
#include "win/clipboard/LoggedDataObject.h"

TComRef<IDataObject> EntryDataObject(const std::vector<TSavedEntry>& entries)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    for (const TSavedEntry& entry : entries) {
        UINT format = ClipboardFormatOf(entry.Name);
        // A name that yields no format is left out and the others are still offered.
        if (format == 0)
            continue;
        object->Add(FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                    GlobalFromBytes(entry.Bytes.data(), entry.Bytes.size()));
    }
    return result;
}

void DragEntries(const std::vector<TSavedEntry>& entries, IServeLog& log)
{
    if (entries.empty())
        return;
    TComRef<IDataObject> data = TLoggedDataObject::Wrap(EntryDataObject(entries), log);
    TDropSource source;
    DWORD effect = DROPEFFECT_NONE;
    HRESULT result = DoDragDrop(data.Get(), &source, DROPEFFECT_COPY, &effect);
    log.Record(DragEndedRow(result, effect));
}
