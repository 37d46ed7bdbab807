#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/communication/TcpReceiverDelegate.h"
#include "ui/base/ListRows.h"

class BaseViewController;
class ProfileTopBaseLayout;
class RP_UserDetail_R;

// What the own profile and its edit screen share: the request for the own detail, taking the answer
// into the login data, and the six rows built from the login manager.
namespace OwnProfileRows {

// The department path without the group marker of the current language.
std::string departmentText(const std::optional<std::string>& path);
// Asks the server for the signed-in user's detail, for the receiver.
void requestOwnDetail(BaseViewController& screen, const std::shared_ptr<TcpReceiverDelegate>& receiver);
// Takes a "getUserDetail" answer into the login data and the head; the six rows, or none when the
// answer failed (the error dialog is then shown). Stops the loading view either way.
ListRowsPtr takeAnswer(BaseViewController& screen, ProfileTopBaseLayout& head, std::int32_t status,
                       const std::optional<std::string>& responseCode, const std::optional<std::string>& data,
                       const std::string& requestKey, bool editScreen);

}  // namespace OwnProfileRows
