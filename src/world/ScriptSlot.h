// The interpreter of a parallel map event or common event as its owner holds it: the runner once a
// factory is wired, and until then the saved chunk's bytes, kept as read and written back unchanged.
#pragma once

#include "data/Catalog.h"
#include "world/ScriptRunner.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumina {

class TScriptSlot {
public:
    // Makes the runner when there is a factory and none yet; bytes kept so far are read into it.
    void Attach(const TScriptRunnerFactory& factory);
    // Null while no factory is wired.
    TScriptRunner* Runner() const { return runner_.get(); }
    bool HasRunner() const { return runner_ != nullptr; }
    // Whether a runner holds a script.
    bool IsRunning() const { return runner_ && runner_->IsRunning(); }
    // No script any more; without a runner the kept bytes are dropped.
    void Clear();

    // The chunk body: read by the runner, or kept as it is.
    void Load(TStream& stream, int32_t length);
    // False (the chunk is left out) when there is no runner and nothing was read.
    bool Save(TStream& body) const;

private:
    std::unique_ptr<TScriptRunner> runner_;
    std::optional<std::vector<uint8_t>> bytes_;
};

}  // namespace lumina
