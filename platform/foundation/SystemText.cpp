/*
 * Looks up the platform's fixed English texts in a compile-time table and returns the row's
 * Korean, Japanese or Chinese text by the current locale's language code, or the English key
 * otherwise. The second overload looks the text up first and then fills its %@ placeholders in
 * order, so values go into the translated sentence.
 */
#include "platform/foundation/SystemText.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Locale.h"

namespace ui {
namespace {

// One row per English key; each view refers to a string literal, so it stays valid for the whole
// program.
struct Translation {
    std::string_view english;
    std::string_view korean;
    std::string_view japanese;
    std::string_view chinese;
};

// One row a text, in the English texts' alphabetical order. "%@" stands for what the caller puts
// in its place.
constexpr std::array translations{
    Translation{"%@ was not opened because it could run a program. It is kept in %@.",
                "%@ 파일은 프로그램을 실행할 수 있어 열지 않았습니다. 파일 위치: %@",
                "%@ はプログラムを実行できるため、開きませんでした。保存場所: %@",
                "%@ 可能会运行程序，因此未打开。文件保存在 %@。"},
    Translation{"Back", "뒤로", "戻る", "返回"},
    Translation{"Camera", "카메라", "カメラ", "相机"},
    Translation{"Cancel", "취소", "キャンセル", "取消"},
    Translation{"Cc:", "참조:", "Cc:", "抄送:"},
    Translation{"Contacts", "연락처", "連絡先", "通讯录"},
    Translation{"Done", "완료", "完了", "完成"},
    Translation{"Edit", "편집", "編集", "编辑"},
    Translation{"Face check", "얼굴 인식", "顔認証", "面容验证"},
    Translation{"Fail", "실패", "失敗", "失败"},
    Translation{"Fingerprint check", "지문 인식", "指紋認証", "指纹验证"},
    Translation{"New Message", "새로운 메시지", "新規メッセージ", "新信息"},
    Translation{"No application on this computer can call %@.",
                "이 컴퓨터에는 %@ 번호로 전화를 걸 수 있는 응용 프로그램이 없습니다.",
                "このコンピューターには %@ に電話をかけられるアプリケーションがありません。",
                "此计算机上没有可以拨打 %@ 的应用程序。"},
    Translation{"No application on this computer can open this file.",
                "이 컴퓨터에는 이 파일을 열 수 있는 응용 프로그램이 없습니다.",
                "このコンピューターにはこのファイルを開けるアプリケーションがありません。",
                "此计算机上没有可以打开此文件的应用程序。"},
    Translation{"No application on this computer can open this link.",
                "이 컴퓨터에는 이 링크를 열 수 있는 응용 프로그램이 없습니다.",
                "このコンピューターにはこのリンクを開けるアプリケーションがありません。",
                "此计算机上没有可以打开此链接的应用程序。"},
    Translation{"No browser could open %@.", "%@ 주소를 열 수 있는 브라우저가 없습니다.",
                "%@ を開けるブラウザがありません。", "没有可以打开 %@ 的浏览器。"},
    Translation{"No Name", "이름 없음", "名前なし", "无姓名"},
    Translation{"No photos", "사진 없음", "写真がありません", "没有照片"},
    Translation{"No pictures to take", "찍을 사진이 없습니다", "撮影できる写真がありません",
                "没有可拍摄的照片"},
    Translation{"OK", "확인", "OK", "确定"},
    Translation{"Open", "열기", "開く", "打开"},
    Translation{"Open with another application", "다른 응용 프로그램으로 열기", "別のアプリケーションで開く",
                "用其他应用程序打开"},
    Translation{"Opening %@ in the browser.", "브라우저에서 %@ 주소를 여는 중입니다.",
                "ブラウザで %@ を開いています。", "正在浏览器中打开 %@。"},
    Translation{"Photos", "사진", "写真", "照片"},
    Translation{"Save", "저장", "保存", "保存"},
    Translation{"Send", "보내기", "送信", "发送"},
    Translation{"Subject:", "제목:", "件名:", "主题:"},
    Translation{"Succeed", "성공", "成功", "成功"},
    Translation{"The file could not be found.", "파일을 찾을 수 없습니다.", "ファイルが見つかりません。",
                "找不到该文件。"},
    Translation{"This PDF cannot be shown. It may be damaged or protected by a password.",
                "이 PDF를 표시할 수 없습니다. 파일이 손상되었거나 암호로 보호되어 있을 수 있습니다.",
                "このPDFを表示できません。破損しているか、パスワードで保護されている可能性があります。",
                "无法显示此 PDF。它可能已损坏或受密码保护。"},
    Translation{"To:", "받는 사람:", "宛先:", "收件人:"},
    Translation{"Touch the fingerprint reader.", "지문 센서를 터치하세요.", "指紋センサーに触れてください。",
                "请触摸指纹传感器。"},
};

}  // namespace

std::string systemText(std::string_view english) {
    // A linear search with exact byte comparison, so the table's order does not matter, and a text
    // that differs in case or spacing is not found.
    auto row = std::find_if(translations.begin(), translations.end(),
                            [english](const Translation& t) { return t.english == english; });
    if (row == translations.end())
        return std::string(english);
    // Only the language code is compared, so every region of Korean, Japanese or Chinese maps to
    // the same column.
    const std::string language = Locale::current().languageCode();
    if (language == "ko")
        return std::string(row->korean);
    if (language == "ja")
        return std::string(row->japanese);
    if (language == "zh")
        return std::string(row->chinese);
    return std::string(english);
}

std::string systemText(std::string_view english, std::initializer_list<std::string_view> values) {
    std::string sentence = systemText(english);
    std::size_t from = 0;
    for (auto value : values) {
        // The search starts past the last inserted value, so a value that itself contains %@ is
        // not replaced again. Example: "%@ and %@" with {"%@", "x"} gives "%@ and x".
        const auto at = sentence.find("%@", from);
        // Values left over once the placeholders run out are ignored; placeholders left over stay
        // as %@.
        if (at == std::string::npos)
            break;
        sentence.replace(at, 2, value);
        from = at + value.size();
    }
    return sentence;
}

}  // namespace ui
