// An XDND drop as a source the paste session reads on its worker, with a
// paste's bounds and cancel: the drag source's types from XdndSelection at
// the drop's time, on an X connection of the read's own.
#pragma once

#include "qt/x11/XcbSelectionReader.h"
#include "transfer/SelectionSource.h"

#include <vector>

class TX11DropSource final : public ISelectionSource {
public:
    TX11DropSource(std::vector<TXAtom> types, TXTime dropTime) : FTypes(std::move(types)), FDropTime(dropTime) {}
    // which is not asked: a drop has one selection of its own.
    TSelectionRead Read(TSelection which, TTransferControl& control) override;

private:
    std::vector<TXAtom> FTypes;
    TXTime FDropTime;
};
