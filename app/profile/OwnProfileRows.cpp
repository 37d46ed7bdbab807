/*
 * Holds the code shared by the own profile screen and its edit screen. requestOwnDetail sends a
 * getUserDetail request for the signed-in user and starts the loading view. takeAnswer, called
 * from each screen's responseTcpData, checks the answer, copies the detail into the login
 * manager's login data, refreshes the head and builds the six rows from the login manager. The row
 * order is notice, department, business, extension, mobile, e-mail, and the edit screens use these
 * indexes to pick the field to save.
 */
#include "profile/OwnProfileRows.h"

#include "core/AppDelegate.h"
#include "core/AppFunc.h"
#include "core/CommandTable.h"
#include "core/LocalizedMessage.h"
#include "core/ProfileData.h"
#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/models/MemberDetailModels.h"
#include "entity/models/SessionModels.h"
#include "frameworks/communication/CommHandler.h"
#include "frameworks/communication/LoginManager.h"
#include "profile/ProfileTopBaseLayout.h"
#include "ui/base/BaseViewController.h"

namespace OwnProfileRows {

// Each occurrence of the marker is removed: with marker "##", "A##B####C" becomes "ABC". An empty
// marker returns the text unchanged, because finding "" matches at every position and erasing zero
// characters would never move on.
std::string departmentText(const std::optional<std::string>& path) {
    std::string text = path.value_or("");
    const std::string marker = localizedMessage("REPLACEMENTFORGROUP");
    if (marker.empty())
        return text;
    // The search resumes at the same position, since erasing shifts the rest of the text left onto
    // it.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
    return text;
}

void requestOwnDetail(BaseViewController& screen, const std::shared_ptr<TcpReceiverDelegate>& receiver) {
    auto manager = AppDelegate::sharedLoginManager();
    RP_UserDetail_S body;
    // With no login manager or no login data, the user id goes out empty.
    body.setUID(manager && manager->loginData() ? manager->loginData()->userId() : std::nullopt);
    body.setUTY(1);
    // takeAnswer stops this loading view on failure; on success the calling screen stops it after
    // reloading.
    screen.startLoadingView();
    TcpChannel::current().requestTcp(receiver, CommandTable::code(CommandKey::getUserDetail), 0,
                                     EntityHandler::forClass<RP_UserDetail_S>().convertToJson(body),
                                     std::nullopt, RequestKey(std::string(CommandKey::getUserDetail)), false);
}

ListRowsPtr takeAnswer(BaseViewController& screen, ProfileTopBaseLayout& head, std::int32_t status,
                       const std::optional<std::string>& responseCode, const std::optional<std::string>& data,
                       const std::string& requestKey, bool editScreen) {
    // Answers for other keys stop the loading view and return null, so callers need not check the
    // key themselves.
    if (requestKey != CommandKey::getUserDetail) {
        screen.stopLoadingView();
        return nullptr;
    }
    const bool ok = status == CommHandler::statusSuccess && responseCode == "svok" && data;
    auto detail = ok ? EntityHandler::forClass<RP_UserDetail_R>().convert<RP_UserDetail_R>(*data) : nullptr;
    auto manager = AppDelegate::sharedLoginManager();
    // An unreadable body is a failed exchange: the rows and the login data stay as they are.
    if (!detail || !manager) {
        screen.showDialog(BaseViewController::errorMessageKey(ok ? CommHandler::statusSuccess : status),
                          nullptr, 0);
        screen.stopLoadingView();
        return nullptr;
    }
    // Login data is created when missing so the detail has somewhere to go.
    if (!manager->loginData())
        manager->setLoginData(std::make_shared<RP_Login_R>());
    auto& login = *manager->loginData();
    // Seven fields are copied. The business and group-path rows come from whatever the login
    // manager already holds.
    login.setUserName(detail->uNM());
    login.setStatus(detail->sta());
    login.setPosition(detail->poz());
    login.setPersonalNotice(detail->personalNotiInfo());
    login.setExtensionNumber(detail->tel1());
    login.setMobile(detail->mob1());
    login.setEmail1(detail->eml1());

    // The head reads back from the login manager, after the copy above.
    head.profileImageView->setPic(manager->getPicturePath());
    head.userNameTextView->setText(manager->getUserName().value_or(""));
    head.presenseImageView->setImage(AppFunc::presenceIconName(manager->getStatus()));

    auto rows = std::make_shared<ListRows>();
    // Only the edit screen's rows carry the editable flag; the read-only screen ignores it.
    auto add = [&](const char* image, const char* title, const std::optional<std::string>& content,
                   bool editable) {
        if (editScreen)
            rows->push_back(std::make_shared<ProfileData>(image, localizedMessage(title),
                                                          content.value_or(""), editable));
        else
            rows->push_back(
                std::make_shared<ProfileData>(image, localizedMessage(title), content.value_or("")));
    };
    // The personal notice is the only editable row, and it stays at index 0 because the value
    // editor saves row 0 as the notice.
    add("list_color_icon_notice.png", "MYPROFILEMESSAGE", manager->getPersonalNotice(), true);
    add("list_color_icon_group_tree.png", "MYPROFILEDEPARTMENT", departmentText(manager->getFullGroupPath()),
        false);
    add("list_color_icon_work.png", "MYPROFILEBIZ", manager->getBiz(), false);
    add("list_color_icon_ip_phone.png", "MYPROFILETEL", manager->getExtensionNumber(), false);
    add("list_color_icon_cellphone.png", "MYPROFILEMOBILE", manager->getMobile(), false);
    add("list_color_icon_email.png", "MYPROFILEEMAIL", manager->getEmail(), false);
    return rows;
}

}  // namespace OwnProfileRows
