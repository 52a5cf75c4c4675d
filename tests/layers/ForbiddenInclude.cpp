// Built only by the layer test, which expects this include to be refused.
#include "decode/DecodedEntry.h"
#include "window/MainWindowCore.h"
