// The picture of a fresh panel shows every control at the default of the
// plug-in's own parameter.

#include "PanelDefaults.h"
#include "editor/PanelLayout.h"
#include "plugin/OstinelProcessor.h"

#include <gtest/gtest.h>

namespace
{
using namespace ostinel;

// Every control bound to a parameter finds it in the table, and the table's
// default is the one the processor's parameter reports to hosts.
TEST (PanelDefaults, EveryControlShowsItsParametersDefault)
{
    OstinelProcessor processor;
    auto& tree = processor.getParameterTree();

    for (const auto& p : layout::placements)
    {
        if (p.parameterId.empty() || p.control == layout::Control::hiddenTarget)
            continue;
        const auto* parameter = tree.getParameter (juce::String (p.parameterId.data(), p.parameterId.size()));
        ASSERT_NE (parameter, nullptr) << p.parameterId;
        EXPECT_NEAR (parameter->getDefaultValue(), artwork::defaultValueOf (p.parameterId), 1e-6) << p.parameterId;
    }
}
} // namespace
