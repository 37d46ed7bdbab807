/*
 * Checks how localizedMessage picks a table folder from a language code and what it returns when
 * nothing matches. The first tests build throwaway bundles under the test's documents folder, and
 * each folder's only entry maps HELLO to that folder's own name, so the returned text names the
 * folder that was chosen. The later tests read the application's shipped tables, and the last one
 * parses all four with ui::Bundle::parseStrings and compares them key by key against
 * MessageKeys::all().
 */
#include "core/LocalizedMessage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "core/MessageKeys.h"
#include "platform/foundation/FileManager.h"
#include "tests/app/core/CoreTestSupport.h"

namespace {

using coretest::CoreTest;

class LocalizedMessageTest : public CoreTest {
  protected:
    // A bundle with a table for each folder given, each holding "HELLO" = the folder's name.
    void makeBundle(std::initializer_list<const char*> folders) {
        auto bundle = documents / "bundle";
        for (const char* folder : folders) {
            auto path = bundle / (std::string(folder) + ".lproj");
            std::filesystem::create_directories(path);
            // The temporary ofstream is destroyed at the end of this statement, so each file is
            // flushed and closed before useBundle reads the bundle.
            std::ofstream(path / "messages.strings") << "\"HELLO\" = \"" << folder << "\";\n";
        }
        // Called once after every folder is written, so the bundle it points to already holds all
        // the tables.
        useBundle(bundle);
    }
};

TEST_F(LocalizedMessageTest, LanguageChoosesTheFolder) {
    struct Case {
        std::optional<std::string> language;
        const char* text;
    };
    // Both a zh-Hans and a plain zh folder exist here, and the cases show that the language "zh"
    // reads zh-Hans rather than zh.
    makeBundle({"en", "ko", "ja", "zh-Hans", "zh"});
    // Matching is exact: a region suffix (ko-KR), upper case (KO), a script tag given as the
    // language (zh-Hans, zh-Hant), an unknown code and no language at all each fall back to en.
    for (const auto& [language, text] : std::vector<Case>{{"ko", "ko"},
                                                          {"ja", "ja"},
                                                          {"zh", "zh-Hans"},
                                                          {"en", "en"},
                                                          {"fr", "en"},
                                                          {"ko-KR", "en"},
                                                          {"KO", "en"},
                                                          {"zh-Hans", "en"},
                                                          {"zh-Hant", "en"},
                                                          {"", "en"},
                                                          {std::nullopt, "en"}})
        EXPECT_EQ(localizedMessage("HELLO", language), text) << language.value_or("(none)");
}

TEST_F(LocalizedMessageTest, MissingFolderReadsEnglish) {
    // Without a zh-Hans folder the lookup for zh does not drop to the plain zh folder.
    makeBundle({"en", "zh"});
    EXPECT_EQ(localizedMessage("HELLO", "ko"), "en");
    EXPECT_EQ(localizedMessage("HELLO", "ja"), "en");
    // Never the "zh" folder.
    EXPECT_EQ(localizedMessage("HELLO", "zh"), "en");
    // localizationFolder reports the folder the lookup settles on, so its answer agrees with the
    // texts read above.
    EXPECT_EQ(localizationFolder("zh"), "en");
}

TEST_F(LocalizedMessageTest, MissingKeyIsTheKeyItself) {
    // A key that is in no table comes back unchanged, whether or not a language is given.
    EXPECT_EQ(localizedMessage("NO_SUCH_KEY", "ko"), "NO_SUCH_KEY");
    EXPECT_EQ(localizedMessage("NO_SUCH_KEY", std::nullopt), "NO_SUCH_KEY");
}

// No makeBundle call here, so these expectations hold for the translations that ship with the
// application.
TEST_F(LocalizedMessageTest, ShippedTablesSpeakEachLanguage) {
    EXPECT_EQ(localizedMessage("COMMON_OK", "ko"), "확인");
    EXPECT_EQ(localizedMessage("COMMON_CANCEL", "ko"), "취소");
    EXPECT_EQ(localizedMessage("COMMON_OK", "en"), "OK");
    EXPECT_EQ(localizedMessage("COMMON_CANCEL", "ja"), "キャンセル");
    // zh reads the zh-Hans table, as it does in the first test.
    EXPECT_EQ(localizedMessage("COMMON_CANCEL", "zh"), "取消");
}

TEST_F(LocalizedMessageTest, CurrentLanguageIsTheDevices) {
    ui::Locale::setCurrent("ko_KR");
    // With no language argument the lookup follows ui::Locale::setCurrent, so ko_KR selects the ko
    // table and en_US the en table.
    EXPECT_EQ(localizedMessage("COMMON_YES"), "예");
    ui::Locale::setCurrent("en_US");
    EXPECT_EQ(localizedMessage("COMMON_YES"), "Yes");
}

// Every key the application uses is in all four tables, with the same arguments in each.
TEST_F(LocalizedMessageTest, EveryKeyInEveryTable) {
    const auto& keys = MessageKeys::all();
    // Guards against an empty or cut-down key list, and the list itself must stay sorted.
    EXPECT_GT(keys.size(), 230u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Only %@ and %d placeholders are collected, joined in the order they appear; for example "%d
    // of %@" yields "%d%@", so a translation that drops or reorders one fails.
    const std::regex argument("%[@d]");
    std::map<std::string, std::string> english;
    // en is read first, so the english map is filled before the other three tables are compared
    // against it.
    for (const char* folder : {"en", "ko", "ja", "zh-Hans"}) {
        auto text = ui::FileManager::read(coretest::repositoryResources() / (std::string(folder) + ".lproj") /
                                          "messages.strings");
        ASSERT_TRUE(text) << folder;
        auto table = ui::Bundle::parseStrings(*text);
        // A table with entries beyond the application's keys fails this count even when every key
        // is found.
        EXPECT_EQ(table.size(), keys.size()) << folder;
        for (auto key : keys) {
            auto it = table.find(std::string(key));
            if (it == table.end()) {
                ADD_FAILURE() << folder << " lacks " << key;
                // Skips the placeholder comparison for a key the table lacks, since there is no
                // text to scan.
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << folder << " " << key;
            std::string arguments;
            for (auto m = std::sregex_iterator(it->second.begin(), it->second.end(), argument);
                 m != std::sregex_iterator(); ++m)
                arguments += m->str();
            if (std::string(folder) == "en")
                english[std::string(key)] = arguments;
            else
                EXPECT_EQ(arguments, english[std::string(key)]) << folder << " " << key;
        }
    }
}

}  // namespace
