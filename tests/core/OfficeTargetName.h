// What an office suite offers for a copied range: the target of its object
// descriptor, whose name carries the object's size and place, is longer
// than the 255 characters a name lookup gives.
#pragma once

#include <string>

inline const std::string kOfficeDescriptorTarget =
    "application/x-openoffice-objectdescriptor-xml;windows_formatname=\"Star Object Descriptor (XML)\";"
    "classname=47BBB4CB-CE4C-4E80-A591-42D9AE74950F;typename=\"calc8: LibreOffice Spreadsheet 7.4 Document, "
    "Sheet1.A1:H42 of quarterly-figures.ods\";viewaspect=1;width=169990;height=29950;posx=12700;posy=25400";
