// Assertion failures with their message.
#include "platform/Assertion.h"

#include <fmt/format.h>

namespace lumina {

void AssertionFailure(const char* unit, int line)
{
    throw EAssertionFailed(fmt::format("{} ({}, {} Line)", "Assertion failure", unit, line));
}

}  // namespace lumina
