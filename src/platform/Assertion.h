// Assertion failures: checks of the program's own invariants, raised as errors that name the unit and line.
#pragma once

#include <stdexcept>
#include <string>

namespace lumina {

class EAssertionFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises EAssertionFailed with "Assertion failure (UNIT, LINE Line)".
[[noreturn]] void AssertionFailure(const char* unit, int line);

}  // namespace lumina

// Checks `condition`; when it is false, raises the assertion failure of `unit` at this line.
#define LUMINA_ASSERT(condition, unit)                                   \
    do {                                                                 \
        if (!(condition)) ::lumina::AssertionFailure(unit, __LINE__);    \
    } while (false)
