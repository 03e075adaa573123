/*
 * Checks that each record type, packed with packedSize, takes exactly the number of bytes its
 * stored form has in the files.
 */
#include <gtest/gtest.h>

#include "model/packed_io.h"

using namespace zelmor;

// A changed count here means a field changed size or was added or dropped.
TEST(RecordSizes, PackedFormsHaveTheFileSizes) {
    EXPECT_EQ(packedSize<ElementRecord>(), 136u);
    // The undo file's snapshot slots hold one packed line each.
    EXPECT_EQ(packedSize<LineRecord>(), 10644u);
    EXPECT_EQ(packedSize<PieceHeader>(), 14489u);
    EXPECT_EQ(packedSize<PreferencesRecord>(), 256u);
    EXPECT_EQ(packedSize<ExpressionRecord>(), 103u);
    EXPECT_EQ(packedSize<LineDirectoryEntry>(), 59u);
    EXPECT_EQ(packedSize<PassageRecord>(), 64u);
    EXPECT_EQ(packedSize<PageRecord>(), 140u);
    EXPECT_EQ(packedSize<TitleRecord>(), 96u);
    EXPECT_EQ(packedSize<LyricBlockRecord>(), 255u);
    EXPECT_EQ(packedSize<UserKeySignature>(), 23u);
    EXPECT_EQ(packedSize<FontRecord>(), 46u);
}
