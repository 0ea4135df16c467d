/*
 * Loads the display's shine image and paints it scaled to the component's bounds.
 */
#include "editor/DisplayShine.h"

#include "editor/EditorImages.h"
#include "editor/PanelLayout.h"

DisplayShine::DisplayShine()
    : shineImage (EditorImages::get (ostinel::layout::get (ostinel::layout::Control::displayShine).image))
{
    // The image is drawn at double resolution, so the component takes half its pixel size.
    setSize (shineImage.getWidth() / 2, shineImage.getHeight() / 2);
    setEnabled (false);
    setInterceptsMouseClicks (false, false);
}

void DisplayShine::paint (juce::Graphics& g) { g.drawImage (shineImage, getLocalBounds().toFloat()); }
