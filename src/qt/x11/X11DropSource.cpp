/*
 * Hands the stored types and drop time to ReadX11Drop; without a connection the read comes back
 * empty.
 */
#include "qt/x11/X11DropSource.h"

#include "qt/x11/X11DataObject.h"

TSelectionRead TX11DropSource::Read(TSelection, TTransferControl& control)
{
    auto reader = TXcbSelectionReader::Open();
    if (!reader)
        return {};
    TSelectionRead read;
    read.Data = ReadX11Drop(*reader, FTypes, FDropTime, control);
    return read;
}
