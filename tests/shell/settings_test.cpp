// The settings kept for the user, under a registry key of the test's own:
// the unit and each unit's count read at start (the default when none is
// kept, or what is kept cannot be one) and written when a new one is
// remembered; the header checkbox's choice the same way.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/settings.hpp"
#include "tests/shell/shell_test_support.hpp"

namespace cjb::shell {
namespace {

// Every other test here uses a separate per-process key built from this path, so this is the only
// check of the real key path.
TEST(SettingsTest, TheProgramKeepsThemUnderItsOwnKey) {
    EXPECT_EQ(settings_key(), L"Software\\栖木工坊\\拆卷宝");
}

// Each case starts from an empty key and sets LinesPerPart as a DWORD, as text, or not at all.
// lines_per_part() returns the kept value only for a DWORD from 1 up to 2147483647, and the
// default 3000000 otherwise.
TEST(SettingsTest, TheLineCountIsReadAsKeptOrTheDefault) {
    struct Case {
        const char* name;
        DWORD type;  // 0: no value
        DWORD value;
        std::int32_t read;
    };
    // 2147483648 is one past the largest std::int32_t, so it has no positive 32-bit value and
    // falls back to 3000000, just as zero does.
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
        // Each case gets its own key object. The constructor clears the path and the destructor
        // deletes it, so no case sees another's value.
        const tests::TestRegistryKey key;
        if (c.type == REG_DWORD) {
            ASSERT_TRUE(key.set(L"LinesPerPart", REG_DWORD, &c.value, sizeof c.value));
        }
        if (c.type == REG_SZ) {
            // Four bytes are two wchar_t, the digit and its terminating null: readable text, yet
            // not taken as a count.
            ASSERT_TRUE(key.set(L"LinesPerPart", REG_SZ, L"5", 4));
        }
        // A fresh Settings reads the key when it is built, so each case checks what a new start
        // would see.
        EXPECT_EQ(Settings(key.path()).lines_per_part(), c.read);
    }
}

// Each unit's count, in its own value, within the unit's range.
TEST(SettingsTest, TheCountOfEachUnitIsReadAsKeptOrItsDefault) {
    // The ranges come from the cases: megabytes from 1 to 1048576 with default 100, and files from
    // 1 to 100000 with default 4.
    struct Case {
        PartUnit unit;
        const wchar_t* name;
        DWORD type;  // 0: no value
        DWORD value;
        std::int64_t read;
    };
    // The last case keeps 9 under NumberOfParts but asks for lines, which reads only LinesPerPart
    // and so gives its default.
    const Case cases[] = {
        {PartUnit::megabytes, L"MegabytesPerPart", 0, 0, 100},
        {PartUnit::megabytes, L"MegabytesPerPart", REG_DWORD, 25, 25},
        {PartUnit::megabytes, L"MegabytesPerPart", REG_DWORD, 1048576, 1048576},
        {PartUnit::megabytes, L"MegabytesPerPart", REG_DWORD, 1048577, 100},
        {PartUnit::megabytes, L"MegabytesPerPart", REG_DWORD, 0, 100},
        {PartUnit::megabytes, L"MegabytesPerPart", REG_SZ, 0, 100},
        {PartUnit::files, L"NumberOfParts", 0, 0, 4},
        {PartUnit::files, L"NumberOfParts", REG_DWORD, 1, 1},
        {PartUnit::files, L"NumberOfParts", REG_DWORD, 100000, 100000},
        {PartUnit::files, L"NumberOfParts", REG_DWORD, 100001, 4},
        {PartUnit::files, L"NumberOfParts", REG_DWORD, 0, 4},
        {PartUnit::lines, L"LinesPerPart", REG_DWORD, 2147483647, 2147483647},
        {PartUnit::lines, L"NumberOfParts", REG_DWORD, 9, 3000000},  // another unit's
    };
    for (const Case& c : cases) {
        // The trace names the unit by its integer, then the value, then whether it was kept as
        // text or not kept at all.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.unit)) + " " + std::to_string(c.value) +
                     (c.type == REG_SZ ? " as a text"
                      : c.type         ? ""
                                       : " none"));
        const tests::TestRegistryKey key;
        if (c.type == REG_DWORD) {
            ASSERT_TRUE(key.set(c.name, REG_DWORD, &c.value, sizeof c.value));
        }
        if (c.type == REG_SZ) {
            ASSERT_TRUE(key.set(c.name, REG_SZ, L"5", 4));
        }
        EXPECT_EQ(Settings(key.path()).count_of(c.unit), c.read);
    }
}

// The kept DWORD maps 0 to lines, 1 to megabytes and 2 to files. Any other number, text, or no
// value reads as lines.
TEST(SettingsTest, TheUnitIsReadAsKeptOrLines) {
    struct Case {
        const char* name;
        DWORD type;  // 0: no value
        DWORD value;
        PartUnit read;
    };
    const Case cases[] = {
        {"none kept", 0, 0, PartUnit::lines},
        {"lines", REG_DWORD, 0, PartUnit::lines},
        {"megabytes", REG_DWORD, 1, PartUnit::megabytes},
        {"files", REG_DWORD, 2, PartUnit::files},
        {"no unit", REG_DWORD, 3, PartUnit::lines},
        {"a text", REG_SZ, 0, PartUnit::lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tests::TestRegistryKey key;
        if (c.type == REG_DWORD) {
            ASSERT_TRUE(key.set(L"PartUnit", REG_DWORD, &c.value, sizeof c.value));
        }
        if (c.type == REG_SZ) {
            ASSERT_TRUE(key.set(L"PartUnit", REG_SZ, L"1", 4));
        }
        EXPECT_EQ(Settings(key.path()).part_unit(), c.read);
    }
}

// The unit and each unit's count, remembered, are read at the next start;
// a count is written only in its own unit's value.
TEST(SettingsTest, ARememberedUnitAndCountsAreReadAtTheNextStart) {
    const tests::TestRegistryKey key;
    {
        Settings settings(key.path());
        settings.remember_part_unit(PartUnit::files);
        settings.remember_count(PartUnit::files, 12);
        settings.remember_count(PartUnit::megabytes, 25);
        EXPECT_EQ(settings.part_unit(), PartUnit::files);
        EXPECT_EQ(settings.count_of(PartUnit::files), 12);
    }
    EXPECT_EQ(key.dword(L"PartUnit"), std::optional<DWORD>(2));
    EXPECT_EQ(key.dword(L"NumberOfParts"), std::optional<DWORD>(12));
    EXPECT_EQ(key.dword(L"MegabytesPerPart"), std::optional<DWORD>(25));
    EXPECT_FALSE(key.dword(L"LinesPerPart").has_value());
    Settings next(key.path());
    EXPECT_EQ(next.part_unit(), PartUnit::files);
    EXPECT_EQ(next.count_of(PartUnit::files), 12);
    EXPECT_EQ(next.count_of(PartUnit::megabytes), 25);
    EXPECT_EQ(next.lines_per_part(), 3000000);
    next.remember_part_unit(PartUnit::lines);
    // Checked while next still lives, so remember_part_unit writes at once rather than when
    // Settings is destroyed.
    EXPECT_EQ(key.dword(L"PartUnit"), std::optional<DWORD>(0));
    EXPECT_EQ(Settings(key.path()).part_unit(), PartUnit::lines);
}

TEST(SettingsTest, TheHeaderChoiceIsReadAsKeptOrOff) {
    struct Case {
        const char* name;
        DWORD type;  // 0: no value
        DWORD value;
        bool read;
    };
    // Only the DWORD 1 reads as on; 2 counts as neither and reads as off, like text and a missing
    // value.
    const Case cases[] = {
        {"none kept", 0, 0, false},   {"on", REG_DWORD, 1, true},
        {"off", REG_DWORD, 0, false}, {"neither", REG_DWORD, 2, false},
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
        settings.remember_first_line_is_header(true);
        EXPECT_TRUE(settings.first_line_is_header());
    }
    // The value is checked after settings is destroyed and again through a new Settings, so it was
    // written to the key, not only held in memory.
    EXPECT_EQ(key.dword(L"FirstLineIsHeader"), std::optional<DWORD>(1));
    Settings next(key.path());
    EXPECT_TRUE(next.first_line_is_header());
    next.remember_first_line_is_header(false);
    EXPECT_EQ(key.dword(L"FirstLineIsHeader"), std::optional<DWORD>(0));
    EXPECT_FALSE(Settings(key.path()).first_line_is_header());
}

TEST(SettingsTest, ARememberedLineCountIsReadAtTheNextStart) {
    const tests::TestRegistryKey key;
    {
        Settings settings(key.path());
        settings.remember_lines_per_part(77);
        EXPECT_EQ(settings.lines_per_part(), 77);
    }
    EXPECT_EQ(key.dword(L"LinesPerPart"), std::optional<DWORD>(77));
    Settings next(key.path());
    EXPECT_EQ(next.lines_per_part(), 77);
    // Remembering the default still writes it as a value rather than deleting the value.
    next.remember_lines_per_part(3000000);
    EXPECT_EQ(key.dword(L"LinesPerPart"), std::optional<DWORD>(3000000));
}

// What a test makes in the registry goes when it ends, and what was there
// stays: the keys of a path noted before the test, made and filled
// meanwhile, then removed as far as they are the test's.
TEST(TestRegistryKeys, TestsLeaveTheRegistryAsTheyFoundIt) {
    // The process id gives each run a vendor path of its own, separate from the program's real
    // vendor key.
    const std::wstring vendor =
        L"Software\\栖木工坊 keys " + std::to_wstring(GetCurrentProcessId());
    const std::wstring other = vendor + L"\\另一个";
    const std::wstring product = vendor + L"\\拆卷宝";
    const auto there = [](const std::wstring& path) {
        return cjb::tests::RegistryKeysNoted::exists(path);
    };
    // Removes the vendor path's subtree and then the key itself, so each case starts with nothing
    // under it.
    const auto clear = [&] {
        RegDeleteTreeW(HKEY_CURRENT_USER, vendor.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, vendor.c_str());
    };
    struct Case {
        const char* name;
        bool vendor;  // there before
        bool other;
        bool product;
    };
    const Case cases[] = {
        {"nothing there", false, false, false},
        {"the vendor's key, empty", true, false, false},
        {"the vendor's key with another program's", true, true, false},
        {"the product's key, with the user's value", true, false, true},
    };
    const DWORD one = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        HKEY made = nullptr;
        // The vendor key is created empty only when the case asks for it, and the handle is closed
        // at once.
        if (c.vendor && RegCreateKeyExW(HKEY_CURRENT_USER, vendor.c_str(), 0, nullptr, 0, KEY_WRITE,
                                        nullptr, &made, nullptr) == ERROR_SUCCESS)
            RegCloseKey(made);
        if (c.other) {
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, other.c_str(), L"V", REG_DWORD, &one, 4),
                      0);
        }
        if (c.product) {
            ASSERT_EQ(
                RegSetKeyValueW(HKEY_CURRENT_USER, product.c_str(), L"Kept", REG_DWORD, &one, 4),
                0);
        }
        {
            // noted records which keys along the product path already exist. The writes below then
            // create the product key where it is missing, plus a subkey, so remove_made has a tree
            // to remove.
            const cjb::tests::RegistryKeysNoted noted(product);
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, product.c_str(), L"LinesPerPart",
                                      REG_DWORD, &one, 4),
                      0);
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, (product + L"\\子").c_str(), L"V",
                                      REG_DWORD, &one, 4),
                      0);
            noted.remove_made();
        }
        // Each key must exist afterwards exactly when it existed before. For an existing product
        // key, the user's Kept value must also survive.
        EXPECT_EQ(there(vendor), c.vendor);
        EXPECT_EQ(there(other), c.other);
        EXPECT_EQ(there(product), c.product);
        DWORD kept = 0, size = sizeof kept;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, product.c_str(), L"Kept", RRF_RT_REG_DWORD,
                               nullptr, &kept, &size) == ERROR_SUCCESS,
                  c.product);
    }
    // Leaves nothing of this test's vendor path behind.
    clear();

    // A test's own key takes the program's vendor key with it when it made it.
    const std::wstring program_vendor = L"Software\\栖木工坊";
    // The real vendor key may or may not exist on this machine, so the test checks only that its
    // state is unchanged.
    const bool before = there(program_vendor);
    {
        const tests::TestRegistryKey key;
        ASSERT_TRUE(key.set(L"LinesPerPart", REG_DWORD, &one, sizeof one));
        EXPECT_TRUE(there(key.path()));
    }
    EXPECT_EQ(there(program_vendor), before);
}

}  // namespace
}  // namespace cjb::shell
