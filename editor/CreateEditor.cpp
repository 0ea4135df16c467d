// The processor's editor factory lives with the editor, so the dependency
// between the two layers runs one way only.

#include "editor/OstinelEditor.h"
#include "plugin/OstinelProcessor.h"

juce::AudioProcessorEditor* OstinelProcessor::createEditor()
{
    // The host owns the editor it asked for.
    return std::make_unique<OstinelEditor> (*this, getParameterTree()).release();
}
