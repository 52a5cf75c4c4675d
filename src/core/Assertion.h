// Internal consistency failures, reported the way the program's error
// handler shows every error: as an exception carrying a message.
#pragma once

#include <stdexcept>
#include <string>

class EAssertionFailed : public std::runtime_error {
public:
    EAssertionFailed(std::string unit, int line);

    const std::string& Unit() const { return FUnit; }
    int Line() const { return FLine; }

private:
    std::string FUnit;
    int FLine;
};

// Message: "Assertion failure (<unit>, line <line>)".
[[noreturn]] void AssertionFailure(const std::string& unit, int line);
