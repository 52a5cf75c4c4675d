/*
 * Each read opens its own reader, finds the owner's program name, then turns the selection's
 * targets into a data object; without a connection it gives back an empty result.
 */
#include "qt/x11/X11SelectionSource.h"

#include "qt/x11/X11DataObject.h"
#include "qt/x11/X11OwnerProcess.h"

TSelectionRead TX11SelectionSource::Read(TSelection which, TTransferControl& control)
{
    auto reader = TXcbSelectionReader::Open();
    if (!reader)
        return {};
    TSelectionRead read;
    read.Owner = X11SelectionOwnerProcess(which);
    TXAtom selection = reader->Atom(which == TSelection::Primary ? "PRIMARY" : "CLIPBOARD");
    read.Data = ReadX11Selection(*reader, selection, control,
                                 FThroughBridge ? TX11Targets::DataOnly : TX11Targets::All);
    return read;
}
