#include "qt/ui/ProductInfo.h"

std::string ProductName() { return "Qarvel"; }
std::string FileVersion() { return QARVEL_VERSION; }
// As the Windows version resource has it.
std::string LegalCopyright() { return "Copyright \u00A9 " QARVEL_COPYRIGHT_HOLDER; }
