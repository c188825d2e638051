// Writes the generated art to a folder for a look: LB_DUMP_ATLAS=/tmp/atlas test_art --gtest_filter=ArtDump.*
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/render/art/atlas.h"

namespace lb {

TEST(ArtDump, WritesPngsWhenAsked) {
    const char* dir = std::getenv("LB_DUMP_ATLAS");
    if (!dir || !*dir) GTEST_SKIP() << "set LB_DUMP_ATLAS=<dir> to write the atlas PNGs";
    EXPECT_TRUE(DumpAtlas(dir));
}

}  // namespace lb
