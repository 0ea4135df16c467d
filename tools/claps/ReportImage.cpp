/*
 * Draws a library report, a played report, or both into one PNG. The library part has a title row
 * and then one band per group × mic row: five spectrogram cells for V1 to V5, followed by two
 * plots of the per-take RMS and centroid with their means across the layers. The played part sits
 * below it. For velocity-80 claps only, it shows a spectrum plot and a level-over-time plot with
 * one curve per clap, coloured by clap type. Either report may be null; the image height is the
 * sum of the parts present, and writePng replaces any existing file.
 */
#include "ReportImage.h"

#include "ground/ParameterIDs.h"
#include "samples/RecordingCatalogue.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// Layout in pixels: a label column, then seven cells of cellWidth, each followed by gap.
constexpr int labelWidth = 80;
constexpr int cellWidth = 150;
constexpr int cellHeight = 90;
constexpr int headerHeight = 24;
constexpr int gap = 6;

// Dark blue through red to yellow for -80 ... 0 dB.
juce::Colour heat (float db)
{
    // -80 dB and below map to t = 0, and 0 dB and above to t = 1. -40 dB gives t = 0.5, exactly
    // the middle colour, and -60 dB gives 0.25, halfway along the first blend.
    const auto t = juce::jlimit (0.0f, 1.0f, (db + 80.0f) / 80.0f);
    if (t < 0.5f)
        return juce::Colour (0xff0b0b2b).interpolatedWith (juce::Colour (0xffc0304a), t * 2);
    return juce::Colour (0xffc0304a).interpolatedWith (juce::Colour (0xfffff0a0), (t - 0.5f) * 2);
}

void drawSpectrogram (juce::Graphics& g, const std::vector<std::vector<float>>& cells, juce::Rectangle<int> area)
{
    if (cells.empty())
        return;

    // The outer vector runs left to right and the inner one bottom to top, so entry 0 of a column
    // fills the lowest cell.
    const auto columns = static_cast<int> (cells.size());
    const auto rows = static_cast<int> (cells.front().size());
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
        {
            // Edges come from integer multiples of the area, so neighbouring cells share an edge
            // with no gap or overlap. For example, 60 columns over 150 pixels alternate between
            // widths of 2 and 3 pixels.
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
    // The range covers every take of every layer in this row after scaling. With no values, or
    // with all values equal, high <= low, and the range is widened to one unit.
    double low = 1e9, high = -1e9;
    for (const auto* l : layers)
        for (const auto value : l->*values)
        {
            low = std::min (low, value * scale);
            high = std::max (high, value * scale);
        }
    if (high <= low)
        high = low + 1;
    // An 8% margin on each side keeps the dots off the edges: -20 ... -10 dB becomes -20.8 ...
    // -9.2 dB.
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
    // Layer 1 sits on the plot's left edge and layer 5 on its right edge, with layers a quarter of
    // the width apart.
    const auto x = [&] (int layer) { return static_cast<float> (plot.getX() + plot.getWidth() * (layer - 1) / 4.0); };

    juce::Path line;
    bool started = false;
    for (const auto* l : layers)
    {
        const auto& v = l->*values;
        // A layer with no takes draws no dots and is left out of the mean line.
        if (v.empty())
            continue;

        g.setColour (juce::Colour (0xffe08533).withAlpha (0.6f));
        for (const auto value : v)
            g.fillEllipse (x (l->layer) - 2, y (value * scale) - 2, 4, 4);

        // A path that has only begun a sub-path still counts as empty, so
        // the first point is remembered separately.
        const auto mean = scale * std::accumulate (v.begin(), v.end(), 0.0) / static_cast<double> (v.size());
        if (!started)
            line.startNewSubPath (x (l->layer), y (mean));
        else
            line.lineTo (x (l->layer), y (mean));
        started = true;
    }
    g.setColour (juce::Colours::white);
    g.strokePath (line, juce::PathStrokeType (1.5f));
}

// Height of the played panel; the four typeColours are indexed by clap type.
constexpr int playedHeight = 300;
const juce::Colour typeColours[]{juce::Colour (0xffe08533), juce::Colour (0xff6fc3ff), juce::Colour (0xff8fd16a),
                                 juce::Colour (0xffe05a9a)};

// One plot of curves (x from 0 to 1, y in dB from -60 to 0) with a title and
// axis labels at the given x positions.
void drawCurves (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                 const std::vector<std::pair<double, juce::String>>& xTicks,
                 const std::vector<std::pair<juce::Colour, std::vector<juce::Point<double>>>>& curves)
{
    constexpr double floorDb = -60;
    g.setColour (juce::Colour (0xff1c1c1c));
    g.fillRect (area);
    g.setColour (juce::Colours::white);
    g.setFont (13.0f);
    // area is a copy, so removing the title strip only narrows the drawing area inside this
    // function.
    g.drawText (title, area.removeFromTop (20), juce::Justification::centred);

    // The 36-pixel inset on each side leaves room for the dB labels drawn to the left of the plot,
    // and the trimmed bottom holds the x labels.
    const auto plot = area.reduced (36, 6).withTrimmedBottom (14).toFloat();
    const auto toScreen = [&] (juce::Point<double> p)
    {
        // Values are clamped to -60 ... 0 dB, and y / floorDb maps 0 dB to the top and -60 dB to
        // the bottom, so -30 dB lands halfway.
        const auto y = std::clamp (p.y, floorDb, 0.0);
        return juce::Point<float> (plot.getX() + plot.getWidth() * static_cast<float> (p.x),
                                   plot.getY() + plot.getHeight() * static_cast<float> (y / floorDb));
    };

    g.setFont (11.0f);
    // Grid lines at 0, -20, -40 and -60 dB.
    for (double db = 0; db >= floorDb; db -= 20)
    {
        const auto y = toScreen ({0, db}).y;
        g.setColour (juce::Colour (0xff383838));
        g.drawHorizontalLine (static_cast<int> (y), plot.getX(), plot.getRight());
        g.setColour (juce::Colours::grey);
        g.drawText (juce::String (static_cast<int> (db)), juce::Rectangle<float> (plot.getX() - 36, y - 7, 32, 14),
                    juce::Justification::centredRight);
    }
    for (const auto& [x, label] : xTicks)
    {
        // The x ticks are placed at the floor, so their labels sit just under the plot.
        const auto p = toScreen ({x, floorDb});
        g.setColour (juce::Colour (0xff383838));
        g.drawVerticalLine (static_cast<int> (p.x), plot.getY(), plot.getBottom());
        g.setColour (juce::Colours::grey);
        g.drawText (label, juce::Rectangle<float> (p.x - 30, p.y + 2, 60, 12), juce::Justification::centred);
    }

    for (const auto& [colour, points] : curves)
    {
        juce::Path path;
        for (size_t i = 0; i < points.size(); ++i)
            if (i == 0)
                path.startNewSubPath (toScreen (points[i]));
            else
                path.lineTo (toScreen (points[i]));
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (1.6f));
    }
}

void drawPlayed (juce::Graphics& g, const EngineReport::Report& played, juce::Rectangle<int> area)
{
    // The legend line holds the caption, then each clap type name in its curve colour.
    area = area.reduced (gap);
    g.setColour (juce::Colours::white);
    g.setFont (13.0f);
    auto legend = area.removeFromTop (20);
    g.drawText ("Played through the instrument, velocity 80:", legend.removeFromLeft (300),
                juce::Justification::centredLeft);
    for (size_t type = 0; type < std::size (typeColours); ++type)
    {
        g.setColour (typeColours[type]);
        g.drawText (clapTypeNames[type], legend.removeFromLeft (80), juce::Justification::centredLeft);
    }

    std::vector<std::pair<juce::Colour, std::vector<juce::Point<double>>>> spectra, envelopes;
    // Frequencies map logarithmically from 100 Hz at x = 0 to 20 kHz at x = 1 over log2(200),
    // about 7.64 octaves, so 1 kHz lands at about 0.43.
    const auto octaves = std::log2 (20000.0 / 100.0);
    for (const auto& c : played.claps)
    {
        // Only velocity 80 is drawn, matching the caption.
        if (c.velocity != 80)
            continue;
        // Clap types beyond the four colours wrap around to the first colour.
        const auto colour = typeColours[static_cast<size_t> (c.type) % std::size (typeColours)];

        std::vector<juce::Point<double>> spectrum;
        for (size_t i = 0; i < c.spectrumDb.size(); ++i)
            spectrum.push_back ({std::log2 (EngineReport::spectrumBandHz (i) / 100.0) / octaves, c.spectrumDb[i]});
        spectra.emplace_back (colour, std::move (spectrum));

        std::vector<juce::Point<double>> envelope;
        // Each envelope spans the full width whatever its length, with entry ms placed at ms /
        // size; the tick labels mark 0 to 500 ms at the same fractions.
        for (size_t ms = 0; ms < c.envelopeDb.size(); ++ms)
            envelope.push_back (
                {static_cast<double> (ms) / static_cast<double> (c.envelopeDb.size()), c.envelopeDb[ms]});
        envelopes.emplace_back (colour, std::move (envelope));
    }

    std::vector<std::pair<double, juce::String>> frequencyTicks;
    for (const auto hz : {100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0})
        frequencyTicks.emplace_back (std::log2 (hz / 100.0) / octaves,
                                     hz >= 1000 ? juce::String (hz / 1000.0) + "k" : juce::String (hz));
    std::vector<std::pair<double, juce::String>> timeTicks;
    for (int ms = 0; ms <= 500; ms += 100)
        timeTicks.emplace_back (ms / 500.0, juce::String (ms) + " ms");

    // Two plots of equal width, with one gap between them.
    const auto half = (area.getWidth() - gap) / 2;
    drawCurves (g, area.removeFromLeft (half), "Spectrum of the first 50 ms (dB, 1/12 octave)", frequencyTicks,
                spectra);
    area.removeFromLeft (gap);
    drawCurves (g, area, "Level from the onset (dB, 5 ms RMS)", timeTicks, envelopes);
}

bool writePng (const juce::Image& image, const juce::File& png)
{
    // Deleting first makes the stream write a fresh file, because FileOutputStream would otherwise
    // append to an existing one.
    png.deleteFile();
    juce::FileOutputStream out (png);
    // Returns false when the file cannot be opened or the PNG cannot be written.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

// Returns whether the PNG was written; the library layout is drawn only when library is given.
bool writeReportImage (const LibraryReport::Report* library, const EngineReport::Report* played, const juce::File& png)
{
    using namespace RecordingCatalogue;

    // Rows come from runs of consecutive layers with the same group and mic. They therefore follow
    // report order, and each row appears once as long as its layers are contiguous, as measure
    // produces them.
    std::vector<std::pair<int, int>> rows;
    if (library != nullptr)
        for (const auto& l : library->layers)
            if (rows.empty() || rows.back() != std::pair{l.group, l.mic})
                rows.emplace_back (l.group, l.mic);

    // The label column plus seven cells: 80 + 7 × 156 = 1,172 pixels.
    const auto width = labelWidth + 7 * (cellWidth + gap);
    const auto libraryHeight =
        library != nullptr ? headerHeight + static_cast<int> (rows.size()) * (cellHeight + gap) : 0;
    const auto height = libraryHeight + (played != nullptr ? playedHeight : 0);
    // The image is at least one pixel high, so it can still be created and written when neither
    // report is given.
    juce::Image image (juce::Image::RGB, width, std::max (height, 1), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff101010));

    // The played panel starts right below the library part, or at the top when there is no
    // library.
    if (played != nullptr)
        drawPlayed (g, *played, {0, libraryHeight, width, playedHeight});

    if (library == nullptr)
        return writePng (image, png);

    const auto& report = *library;
    g.setFont (13.0f);
    g.setColour (juce::Colours::white);

    const juce::StringArray titles{"V1", "V2", "V3", "V4", "V5", "RMS per take (dBFS)", "centroid per take"};
    for (int i = 0; i < titles.size(); ++i)
        g.drawText (titles[i], labelWidth + i * (cellWidth + gap), 4, cellWidth, headerHeight - 6,
                    juce::Justification::centred);

    for (size_t r = 0; r < rows.size(); ++r)
    {
        const auto [group, mic] = rows[r];
        // Row r's band starts below the header, with one cell height plus gap for each earlier
        // row.
        const auto top = headerHeight + static_cast<int> (r) * (cellHeight + gap);

        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (juce::String (groupToken (group)) + " " + micToken (mic), 4, top, labelWidth - 8, cellHeight,
                    juce::Justification::centredLeft);

        // Pointers into report.layers, which stays unchanged while drawing.
        std::vector<const LibraryReport::Layer*> layers;
        for (const auto& l : report.layers)
            if (l.group == group && l.mic == mic)
                layers.push_back (&l);

        // A layer's number picks its column, so V3 lands in the third cell even when other layers
        // are absent.
        for (const auto* l : layers)
            drawSpectrogram (g, l->spectrogram,
                             {labelWidth + (l->layer - 1) * (cellWidth + gap), top, cellWidth, cellHeight});

        // The two plots take the sixth and seventh columns; the centroid is scaled by 0.001 so it
        // shows in kHz.
        const auto plotX = labelWidth + 5 * (cellWidth + gap);
        drawPlot (g, layers, &LibraryReport::Layer::takeRmsDb, 1.0, "dB", {plotX, top, cellWidth, cellHeight});
        drawPlot (g, layers, &LibraryReport::Layer::takeCentroidHz, 0.001, "kHz",
                  {plotX + cellWidth + gap, top, cellWidth, cellHeight});
    }

    return writePng (image, png);
}
