// The picture of a fresh panel shows every control at the default of the
// plug-in's own parameter.

#include "PanelDefaults.h"
#include "core/KV7AudioProcessor.h"
#include "core/ParameterLayout.h"
#include "editor/PanelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace ostinel;

TEST (PanelDefaults, MatchTheParameters)
{
    KV7AudioProcessor processor;
    auto& tree = processor.getParameterTree();

    for (const auto& d : artwork::panelDefaults)
    {
        const auto* parameter = tree.getParameter (juce::String (d.parameterId.data(), d.parameterId.size()));
        ASSERT_NE (parameter, nullptr) << d.parameterId;
        EXPECT_NEAR (parameter->getDefaultValue(), d.normalised, 1e-4) << d.parameterId;
    }

    for (int step = 0; step < 16; ++step)
    {
        const auto* parameter = tree.getParameter (stepParameterID (0, step));
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (juce::roundToInt (parameter->convertFrom0to1 (parameter->getDefaultValue())),
                   artwork::defaultSteps[static_cast<size_t> (step)])
            << "step " << step;
    }

    // Every control bound to a parameter has its default in the table.
    for (const auto& p : layout::placements)
    {
        if (p.parameterId.empty() || p.control == layout::Control::hiddenTarget)
            continue;
        EXPECT_TRUE (std::any_of (artwork::panelDefaults.begin(), artwork::panelDefaults.end(),
                                  [&] (const auto& d) { return d.parameterId == p.parameterId; }))
            << p.parameterId;
    }
}
} // namespace
