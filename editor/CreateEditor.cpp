// The processor's editor factory lives with the editor, so the dependency
// between the two layers runs one way only.

#include "core/KV7AudioProcessor.h"
#include "editor/KV7AudioProcessorEditor.h"

juce::AudioProcessorEditor* KV7AudioProcessor::createEditor()
{
    // The host owns the editor it asked for.
    return std::make_unique<KV7AudioProcessorEditor> (*this, getParameterTree()).release();
}
