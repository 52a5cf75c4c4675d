/*
 * Cuts a hint at its first bar; without one, find gives npos and substr keeps the whole text.
 */
#include "inspect/ActionTexts.h"

std::string TooltipOfHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }
