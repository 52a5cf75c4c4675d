// How the character column reads a byte: Windows-1252, whose five
// unassigned bytes stay the C1 controls, as a Windows font draws them.
#pragma once

#include <cstdint>

char16_t HexViewCharacter(std::uint8_t byte);
