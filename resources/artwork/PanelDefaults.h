#pragma once

// The normalised default of a parameter the panel shows, read from the
// plug-in's own parameter table, for the picture of a freshly opened panel.

#include "plugin/ParameterLayout.h"

#include <string_view>

namespace ostinel::artwork
{
// 0 for an ID no main parameter has.
inline double defaultValueOf (std::string_view parameterId)
{
    for (const auto& parameter : mainParameters())
        if (parameterId == parameter.id)
            return parameter.range().convertTo0to1 (parameter.defaultValue);
    return 0.0;
}
} // namespace ostinel::artwork
