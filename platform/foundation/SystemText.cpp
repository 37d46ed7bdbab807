#include "platform/foundation/SystemText.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Locale.h"

namespace ui {
namespace {

struct Translation {
    std::string_view english;
    std::string_view korean;
    std::string_view japanese;
    std::string_view chinese;
};

// One row a text, in English order.
constexpr std::array translations{
    Translation{"Cancel", "취소", "キャンセル", "取消"},
    Translation{"Done", "완료", "完了", "完成"},
    Translation{"Edit", "편집", "編集", "编辑"},
    Translation{"Save", "저장", "保存", "保存"},
};

}  // namespace

std::string systemText(std::string_view english) {
    auto row = std::find_if(translations.begin(), translations.end(),
                            [english](const Translation& t) { return t.english == english; });
    if (row == translations.end())
        return std::string(english);
    const std::string language = Locale::current().languageCode();
    if (language == "ko")
        return std::string(row->korean);
    if (language == "ja")
        return std::string(row->japanese);
    if (language == "zh")
        return std::string(row->chinese);
    return std::string(english);
}

}  // namespace ui
