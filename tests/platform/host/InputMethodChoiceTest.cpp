#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/host/InputMethod.h"

namespace ui::test {
namespace {

// The desktop's settings for one row; those not given are unset.
class DesktopSettings {
  public:
    explicit DesktopSettings(const std::map<std::string, std::string>& values) {
        for (const char* name : kNames) {
            if (const char* value = std::getenv(name)) {
                saved_[name] = value;
            }
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~DesktopSettings() {
        for (const char* name : kNames) {
            ::unsetenv(name);
        }
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

  private:
    static constexpr const char* kNames[] = {"SDL_IM_MODULE", "GTK_IM_MODULE", "QT_IM_MODULE", "XMODIFIERS"};
    std::map<std::string, std::string> saved_;
};

// The first setting that names one, in the order SDL and the toolkits read them.
TEST(InputMethodChoiceTest, TheInputMethodTheDesktopNames) {
    struct Row {
        std::map<std::string, std::string> settings;
        std::string named;
    };
    const Row rows[] = {
        {{}, ""},
        {{{"XMODIFIERS", "@im=uim"}}, "uim"},
        {{{"GTK_IM_MODULE", "uim"}, {"QT_IM_MODULE", "uim"}, {"XMODIFIERS", "@im=uim"}}, "uim"},
        {{{"GTK_IM_MODULE", "kime"}, {"XMODIFIERS", "@im=ibus"}}, "kime"},
        {{{"QT_IM_MODULE", "nimf"}, {"XMODIFIERS", "@im=ibus"}}, "nimf"},
        {{{"SDL_IM_MODULE", "fcitx"}, {"GTK_IM_MODULE", "ibus"}}, "fcitx"},
        {{{"GTK_IM_MODULE", ""}, {"XMODIFIERS", "@im=fcitx"}}, "fcitx"},
    };
    for (const auto& row : rows) {
        DesktopSettings settings(row.settings);
        EXPECT_EQ(InputMethod::namedByDesktop(), row.named) << testing::PrintToString(row.settings);
    }
}

}  // namespace
}  // namespace ui::test
