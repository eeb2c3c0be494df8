// Lookup of built-in resources.
#include "graphics/DuvizaResources.h"

#include "platform/IniFile.h"

namespace lumina {

// Linear search. The first entry matching both type and name is returned, so a later duplicate is
// never found.
const TResource* TResourceModule::Find(std::string_view type, std::string_view name) const
{
    for (const TResource& r : resources_)
        if (EqualsNoCase(r.Type, type) && EqualsNoCase(r.Name, name)) return &r;
    return nullptr;
}

}  // namespace lumina
