/*
 * Opens an X connection of its own for each read, so no reader is shared between threads; null
 * when that fails.
 */
#include "X11SelectionSource.h"

#include "X11DataObject.h"

TComRef<IDataObject> TX11SelectionSource::Read(TSelection which, TTransferControl& control)
{
    auto reader = TXcbSelectionReader::Open();
    if (!reader)
        return {};
    TXAtom selection = reader->Atom(which == TSelection::Primary ? "PRIMARY" : "CLIPBOARD");
    return ReadX11Selection(*reader, selection, control);
}
