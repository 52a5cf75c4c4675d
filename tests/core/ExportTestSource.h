// A data object with named entries, inspected as the window would, for the
// export and command-line tests.
#pragma once

#include "inspect/FormatInspection.h"
#include "inspect/GlobalDataObject.h"
#include "ole/ComRef.h"

#include <string>
#include <utility>
#include <vector>

// Turns pairs of names and bytes into a data object and loads it into an inspection whose row
// callbacks do nothing, so a test reads the entries from the inspection itself.
struct TNamedBytes {
    std::string name;
    std::string bytes;
    bool operator==(const TNamedBytes&) const = default;
};

inline TComRef<IDataObject> DataObjectOf(const std::vector<TNamedBytes>& entries)
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> result(object);
    for (const auto& entry : entries)
        object->AddBytes(entry.name, entry.bytes.data(), entry.bytes.size());
    return result;
}

struct TInspectedSource : IFormatRows {
    TFormatInspection inspection{*this};
    // The data object is a temporary that goes out of scope once the delegated constructor
    // returns, so later reads rest on what the inspection took during the load.
    explicit TInspectedSource(const std::vector<TNamedBytes>& entries) : TInspectedSource(DataObjectOf(entries).Get()) {}
    explicit TInspectedSource(IDataObject* data) { inspection.LoadDataObject(data); }
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};
