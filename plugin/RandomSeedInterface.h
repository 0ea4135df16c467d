#pragma once

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/funknown.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// How a host that loaded the VST3 module seeds one instance's humanisation:
// it asks the module's component for this interface (queryInterface with
// `iid`) and calls setRandomSeed, which is OstinelProcessor::setRandomSeed of
// the instance behind the component. `ostinel-render --plugin --seed N` renders
// reproducibly this way. A VST3 interface: FUnknown's methods, then its own.
class RandomSeedInterface : public Steinberg::FUnknown
{
public:
    virtual void PLUGIN_API setRandomSeed (Steinberg::uint32 seed) = 0;

    static constexpr Steinberg::TUID iid{'\xdf', '\x12', '\xe0', '\x3f', '\xe5', '\xf3', '\x44', '\xe4',
                                         '\xb8', '\x40', '\x4c', '\x03', '\x26', '\x89', '\xd1', '\x71'};
};
