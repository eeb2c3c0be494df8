// Common events of the database: a trigger, an optional switch condition and a script.
#pragma once

#include "data/LD_Event.h"

namespace lumina {

// Triggers of a common event.
enum TCommonEventTrigger : uint8_t {
    ctAutoStart = 3,
    ctParallel = 4,
    ctCalled = 5,
};

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
public:
    explicit TLcfCommonEventItem(int32_t id = 0) : TLcfBaseEventPageItem(id) { Clear(); }
    void Clear() override;
    const TCatalogLayout& Layout() const override;

    uint8_t Trigger = ctCalled;
    bool SwitchCondition = false;  // runs only while SwitchID is on
    int32_t SwitchID = 1;
};

inline constexpr char kInvalidCommonEvent[] = "Azione Speciale invalida.";

class TLcfCommonEvent : public TCatalogOf<TLcfCommonEventItem> {
public:
    TLcfCommonEvent() : TCatalogOf(kInvalidCommonEvent) {}
};

// The database's common events (set by the database object, null when none).
extern TLcfCommonEvent* LcfCommonEvent;

}  // namespace lumina
