// The interpreter slot of parallel map events and common events.
#include "world/ScriptSlot.h"

#include <algorithm>

namespace lumina {

// A slot that already has a runner keeps it, and a null factory leaves the kept bytes in place for
// a later Attach.
void TScriptSlot::Attach(const TScriptRunnerFactory& factory)
{
    if (runner_ || !factory) return;
    runner_ = factory();
    if (!runner_ || !bytes_) return;
    TMemoryStream stream(std::move(*bytes_));
    // From here Save writes through the runner, so the kept bytes must not survive.
    bytes_.reset();
    runner_->Record().LoadFromStream(stream);
}

void TScriptSlot::Clear()
{
    if (runner_) runner_->Clear();
    bytes_.reset();
}

void TScriptSlot::Load(TStream& stream, int32_t length)
{
    if (runner_) {
        runner_->Record().LoadFromStream(stream);
        return;
    }
    // A negative length reads nothing, and one beyond the stream reads only what remains.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::clamp<int64_t>(length, 0, stream.Remaining())));
    stream.ReadBuffer(bytes.data(), bytes.size());
    bytes_ = std::move(bytes);
}

bool TScriptSlot::Save(TStream& body) const
{
    if (runner_) {
        runner_->Record().SaveToStream(body);
        return true;
    }
    if (!bytes_) return false;
    body.WriteBuffer(*bytes_);
    return true;
}

}  // namespace lumina
