// The window and preview tests check the interface's exact texts under
// Polish, the language whose texts are fixed byte for byte: every test of the
// programs that link this file starts with the Polish catalogue installed. Tests of another
// language install it themselves and put Polish back (qvtest::LanguageScope).
#include <gtest/gtest.h>

#include "texts/strings.h"

namespace {

class PolishInterface : public ::testing::Environment {
  public:
    void SetUp() override { ASSERT_TRUE(qv::install_translations(qv::Language::Polish)); }
};

const auto* const kPolish = ::testing::AddGlobalTestEnvironment(new PolishInterface);

}  // namespace
