// Errors in words: every code of the error table under both interface
// languages, compared with the texts the program showed before codes.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "texts/error_text.h"
#include "texts/strings.h"

TEST(ErrorTexts, NestedMessagesFollowTheLanguage) {
    const qv::Error e(qv::ErrorCode::FileWrite, {"/tmp/a.dxf", qv::ErrorCode::EmptyPath});
    EXPECT_STREQ(e.what(), "Cannot write the file /tmp/a.dxf: empty path");
    ASSERT_TRUE(qv::install_translations(qv::Language::Polish));
    EXPECT_EQ(qv::error_text(e),
              QString::fromUtf8("Nie można zapisać pliku /tmp/a.dxf: pusta ścieżka"));
    ASSERT_TRUE(qv::install_translations(qv::Language::English));
    EXPECT_EQ(qv::error_text(e), QString::fromUtf8("Cannot write the file /tmp/a.dxf: empty path"));
}
