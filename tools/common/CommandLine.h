#pragma once

#include <CLI/CLI.hpp>

// Reads a tool's command line into the options declared on app. False on a
// mistake (an unknown option, a missing value), which each tool answers in
// its own words.
inline bool parseCommandLine (CLI::App& app, int argc, char** argv)
{
    try
    {
        app.parse (argc, argv);
        return true;
    }
    catch (const CLI::ParseError&)
    {
        return false;
    }
}
