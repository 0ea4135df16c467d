/*
 * Keeps the exported pattern file in one folder and refuses to replace it while any drag token is
 * outstanding. write checks the hold first, then hands the all-or-nothing replacement to
 * replaceFile.
 */
#include "rhythm/PatternExportFile.h"

#include "ground/PrivateFolder.h"

#include <cstdlib>

PatternExportFile::PatternExportFile (juce::File exportFolder)
    : folder (std::move (exportFolder))
{
}

PatternExportFile& PatternExportFile::shared()
{
    // Lives as long as the module, so a drag that ends after its editor has
    // closed still finds it.
    static PatternExportFile file (PrivateFolder::choose (
        std::getenv ("XDG_RUNTIME_DIR"), juce::File::getSpecialLocation (juce::File::userHomeDirectory), "Ostinel",
        "Tesselby/Ostinel"));
    return file;
}

PatternExportFile::WriteResult PatternExportFile::write (const juce::MemoryBlock& bytes)
{
    if (isHeld())
        return WriteResult::held;
    return PrivateFolder::replaceFile (folder, fileName, bytes.getData(), bytes.getSize()) ? WriteResult::written
                                                                                           : WriteResult::failed;
}

int PatternExportFile::beginDrag()
{
    // Tokens count up from 1, so ending one drag never releases another still under way.
    const int token = nextToken++;
    activeDrags.insert (token);
    return token;
}

void PatternExportFile::endDrag (int token) { activeDrags.erase (token); }
