// Game and package folders as process values for one test.
#include "support/process/GameFolders.h"

#include "platform/Process.h"

namespace lumina::test {

TGameFolders::TGameFolders()
{
    Process() = TProcessValues{};
    Process().GameDir = game_.Path();
    Process().RuntimePackageOverride = package_.Path();
}

TGameFolders::~TGameFolders() { Process() = TProcessValues{}; }

}  // namespace lumina::test
