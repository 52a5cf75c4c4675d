/*
 * Formats the unit and line into the exception's message before moving the unit into its field.
 */
#include "core/Assertion.h"

EAssertionFailed::EAssertionFailed(std::string unit, int line)
    : std::runtime_error("Assertion failure (" + unit + ", line " + std::to_string(line) + ")"),
      FUnit(std::move(unit)), FLine(line)
{
}

void AssertionFailure(const std::string& unit, int line) { throw EAssertionFailed(unit, line); }
