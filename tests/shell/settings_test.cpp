// The settings kept for the user, under a registry key of the test's own:
// the line count read at start (the default when none is kept, or what is
// kept cannot be a count) and written when a new one is remembered.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/settings.hpp"
#include "tests/shell/shell_test_support.hpp"

namespace cjb::shell {
namespace {

TEST(SettingsTest, TheProgramKeepsThemUnderItsOwnKey) {
    EXPECT_EQ(settings_key(), L"Software\\栖木工坊\\拆卷宝");
}

TEST(SettingsTest, TheLineCountIsReadAsKeptOrTheDefault) {
    struct Case {
        const char* name;
        DWORD type;  // 0: no value
        DWORD value;
        std::int32_t read;
    };
    const Case cases[] = {
        {"none kept", 0, 0, 3000000},
        {"kept", REG_DWORD, 1234, 1234},
        {"the largest", REG_DWORD, 2147483647, 2147483647},
        {"zero", REG_DWORD, 0, 3000000},
        {"past the largest", REG_DWORD, 2147483648u, 3000000},
        {"a text", REG_SZ, 0, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tests::TestRegistryKey key;
        if (c.type == REG_DWORD) {
            ASSERT_TRUE(key.set(L"LinesPerPart", REG_DWORD, &c.value, sizeof c.value));
        }
        if (c.type == REG_SZ) {
            ASSERT_TRUE(key.set(L"LinesPerPart", REG_SZ, L"5", 4));
        }
        EXPECT_EQ(Settings(key.path()).lines_per_part(), c.read);
    }
}

TEST(SettingsTest, TheHeaderChoiceIsReadAsKeptOrOff) {
    struct Case {
        const char* name;
        DWORD type;  // 0: no value
        DWORD value;
        bool read;
    };
    const Case cases[] = {
        {"none kept", 0, 0, false},
        {"on", REG_DWORD, 1, true},
        {"off", REG_DWORD, 0, false},
        {"neither", REG_DWORD, 2, false},
        {"a text", REG_SZ, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tests::TestRegistryKey key;
        if (c.type == REG_DWORD) {
            ASSERT_TRUE(key.set(L"FirstLineIsHeader", REG_DWORD, &c.value, sizeof c.value));
        }
        if (c.type == REG_SZ) {
            ASSERT_TRUE(key.set(L"FirstLineIsHeader", REG_SZ, L"1", 4));
        }
        EXPECT_EQ(Settings(key.path()).first_line_is_header(), c.read);
    }
}

TEST(SettingsTest, ARememberedHeaderChoiceIsReadAtTheNextStart) {
    const tests::TestRegistryKey key;
    {
        Settings settings(key.path());
        EXPECT_TRUE(settings.remember_first_line_is_header(true));
        EXPECT_TRUE(settings.first_line_is_header());
    }
    EXPECT_EQ(key.dword(L"FirstLineIsHeader"), std::optional<DWORD>(1));
    Settings next(key.path());
    EXPECT_TRUE(next.first_line_is_header());
    EXPECT_TRUE(next.remember_first_line_is_header(false));
    EXPECT_EQ(key.dword(L"FirstLineIsHeader"), std::optional<DWORD>(0));
    EXPECT_FALSE(Settings(key.path()).first_line_is_header());
}

TEST(SettingsTest, ARememberedLineCountIsReadAtTheNextStart) {
    const tests::TestRegistryKey key;
    {
        Settings settings(key.path());
        EXPECT_TRUE(settings.remember_lines_per_part(77));
        EXPECT_EQ(settings.lines_per_part(), 77);
    }
    EXPECT_EQ(key.dword(L"LinesPerPart"), std::optional<DWORD>(77));
    Settings next(key.path());
    EXPECT_EQ(next.lines_per_part(), 77);
    EXPECT_TRUE(next.remember_lines_per_part(3000000));
    EXPECT_EQ(key.dword(L"LinesPerPart"), std::optional<DWORD>(3000000));
}

}  // namespace
}  // namespace cjb::shell
