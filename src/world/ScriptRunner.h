// A script interpreter as the map world sees it: the own interpreter of a parallel map event or common
// event. The interpreter layer implements it; the owner object wires the factory that makes them.
#pragma once

#include "data/Catalog.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace lumina {

class TLcfEventScriptList;

class TScriptRunner {
public:
    virtual ~TScriptRunner() = default;
    // Its saved chunks, nested in the owner's record.
    virtual TCatalogObject& Record() = 0;
    // No script any more.
    virtual void Clear() = 0;
    // Runs a copy of `script` from its first line; `ownerEventId` is the owning map event (0 none).
    virtual void Start(const TLcfEventScriptList& script, int32_t ownerEventId) = 0;
    // Whether it holds a script.
    virtual bool IsRunning() const = 0;
    // One frame of work.
    virtual void RunFrame() = 0;
    // The next line of the script it runs (the top frame's); 0 when it holds none.
    virtual int32_t Line() const = 0;
};

// Makes a fresh interpreter for a parallel map event or common event.
using TScriptRunnerFactory = std::function<std::unique_ptr<TScriptRunner>()>;

}  // namespace lumina
