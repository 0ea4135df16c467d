#include "ReportImage.h"

#include "samples/RecordingCatalogue.h"

#include <juce_graphics/juce_graphics.h>

#include <numeric>

namespace
{
constexpr int labelWidth = 80;
constexpr int cellWidth = 150;
constexpr int cellHeight = 90;
constexpr int headerHeight = 24;
constexpr int gap = 6;

// Dark blue through red to yellow for -80 ... 0 dB.
juce::Colour heat (float db)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (db + 80.0f) / 80.0f);
    if (t < 0.5f)
        return juce::Colour (0xff0b0b2b).interpolatedWith (juce::Colour (0xffc0304a), t * 2);
    return juce::Colour (0xffc0304a).interpolatedWith (juce::Colour (0xfffff0a0), (t - 0.5f) * 2);
}

void drawSpectrogram (juce::Graphics& g, const std::vector<std::vector<float>>& cells, juce::Rectangle<int> area)
{
    if (cells.empty())
        return;

    const auto columns = static_cast<int> (cells.size());
    const auto rows = static_cast<int> (cells.front().size());
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
        {
            const auto x0 = area.getX() + area.getWidth() * c / columns;
            const auto x1 = area.getX() + area.getWidth() * (c + 1) / columns;
            const auto y1 = area.getBottom() - area.getHeight() * r / rows;
            const auto y0 = area.getBottom() - area.getHeight() * (r + 1) / rows;
            g.setColour (heat (cells[static_cast<size_t> (c)][static_cast<size_t> (r)]));
            g.fillRect (x0, y0, x1 - x0, y1 - y0);
        }
}

// Takes as dots and their mean as a line, one column per layer; the vertical
// range fits the row's values and is printed in the corner.
void drawPlot (juce::Graphics& g, const std::vector<const LibraryReport::Layer*>& layers,
               std::vector<double> LibraryReport::Layer::*values, double scale, const juce::String& unit,
               juce::Rectangle<int> area)
{
    double low = 1e9, high = -1e9;
    for (const auto* l : layers)
        for (const auto value : l->*values)
        {
            low = std::min (low, value * scale);
            high = std::max (high, value * scale);
        }
    if (high <= low)
        high = low + 1;
    const auto margin = 0.08 * (high - low);
    low -= margin;
    high += margin;

    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRect (area);
    g.setColour (juce::Colours::grey);
    g.setFont (11.0f);
    g.drawText (juce::String (low, 1) + " ... " + juce::String (high, 1) + " " + unit, area.reduced (3),
                juce::Justification::topLeft);

    const auto plot = area.reduced (8, 14).translated (0, 4);
    const auto y = [&] (double v)
    { return static_cast<float> (plot.getBottom() - plot.getHeight() * (v - low) / (high - low)); };
    const auto x = [&] (int layer) { return static_cast<float> (plot.getX() + plot.getWidth() * (layer - 1) / 4.0); };

    juce::Path line;
    for (const auto* l : layers)
    {
        const auto& v = l->*values;
        if (v.empty())
            continue;

        g.setColour (juce::Colour (0xffe08533).withAlpha (0.6f));
        for (const auto value : v)
            g.fillEllipse (x (l->layer) - 2, y (value * scale) - 2, 4, 4);

        const auto mean = scale * std::accumulate (v.begin(), v.end(), 0.0) / static_cast<double> (v.size());
        if (line.isEmpty())
            line.startNewSubPath (x (l->layer), y (mean));
        else
            line.lineTo (x (l->layer), y (mean));
    }
    g.setColour (juce::Colours::white);
    g.strokePath (line, juce::PathStrokeType (1.5f));
}
} // namespace

bool writeReportImage (const LibraryReport::Report& report, const juce::File& png)
{
    using namespace RecordingCatalogue;

    std::vector<std::pair<int, int>> rows;
    for (const auto& l : report.layers)
        if (rows.empty() || rows.back() != std::pair{l.group, l.mic})
            rows.emplace_back (l.group, l.mic);

    const auto width = labelWidth + 7 * (cellWidth + gap);
    const auto height = headerHeight + static_cast<int> (rows.size()) * (cellHeight + gap);
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff101010));
    g.setFont (13.0f);
    g.setColour (juce::Colours::white);

    const juce::StringArray titles{"V1", "V2", "V3", "V4", "V5", "RMS per take (dBFS)", "centroid per take"};
    for (int i = 0; i < titles.size(); ++i)
        g.drawText (titles[i], labelWidth + i * (cellWidth + gap), 4, cellWidth, headerHeight - 6,
                    juce::Justification::centred);

    for (size_t r = 0; r < rows.size(); ++r)
    {
        const auto [group, mic] = rows[r];
        const auto top = headerHeight + static_cast<int> (r) * (cellHeight + gap);

        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (juce::String (groupToken (group)) + " " + micToken (mic), 4, top, labelWidth - 8, cellHeight,
                    juce::Justification::centredLeft);

        std::vector<const LibraryReport::Layer*> layers;
        for (const auto& l : report.layers)
            if (l.group == group && l.mic == mic)
                layers.push_back (&l);

        for (const auto* l : layers)
            drawSpectrogram (g, l->spectrogram,
                             {labelWidth + (l->layer - 1) * (cellWidth + gap), top, cellWidth, cellHeight});

        const auto plotX = labelWidth + 5 * (cellWidth + gap);
        drawPlot (g, layers, &LibraryReport::Layer::takeRmsDb, 1.0, "dB", {plotX, top, cellWidth, cellHeight});
        drawPlot (g, layers, &LibraryReport::Layer::takeCentroidHz, 0.001, "kHz",
                  {plotX + cellWidth + gap, top, cellWidth, cellHeight});
    }

    png.deleteFile();
    juce::FileOutputStream out (png);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
