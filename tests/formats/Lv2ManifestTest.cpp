// The LV2 bundle must name the plug-in by an absolute URI, or hosts cannot
// instantiate it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST (Lv2Bundle, ManifestNamesThePluginByItsUri)
{
    std::ifstream in (OSTINEL_LV2_MANIFEST);
    ASSERT_TRUE (in.good()) << OSTINEL_LV2_MANIFEST;
    std::stringstream text;
    text << in.rdbuf();

    EXPECT_NE (text.str().find ("<https://tesselby.com/plugins/ostinel>\n\ta lv2:Plugin"), std::string::npos)
        << text.str();
    EXPECT_EQ (text.str().find ("<Ostinel>"), std::string::npos);

    // Hosts list the program as a preset by its label; validators reject an
    // empty one.
    EXPECT_NE (text.str().find ("rdfs:label \"Default\""), std::string::npos) << text.str();
    EXPECT_EQ (text.str().find ("rdfs:label \"\""), std::string::npos) << text.str();
}
