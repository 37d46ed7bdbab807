#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "ui/base/BaseViewController.h"

// The older generation's message composer. Its openers set the receivers and, for a reply or a
// forward, the message answered; until its screen is built it is a blank screen.
class SendMessageViewController : public BaseViewController {
  public:
    // Makes core's slide-out menu open this screen.
    static void registerFactory();

    // TO and CC members and groups; none until chosen.
    std::optional<entity::ModelList<RP_DptUser_R>> __users;
    std::optional<entity::ModelList<RP_DptUser_R>> __ccUsers;
    std::optional<entity::ModelList<RP_DptGrp_R>> __groups;
    std::optional<entity::ModelList<RP_DptGrp_R>> __ccGroups;
    // The message replied to or forwarded: its id (0 for a new message), its quote and its files.
    std::int64_t originMsgID = 0;
    std::optional<std::string> originMsg;
    std::optional<entity::ModelList<RP_GetMessageListItem_File_R>> originFiles;
    // Per attached picture, by index: the 1024-pixel copy, the 120-pixel copy, the name sent.
    std::optional<std::vector<std::string>> resizedImagePathes;
    std::optional<std::vector<std::string>> thumbnailPathes;
    std::optional<std::vector<std::string>> localFileNames;
    std::optional<int> selectedImageCount;
    std::optional<int> resizedImageCount;
    // The sending under way.
    std::optional<int> uploadedImageCount;
    std::shared_ptr<RP_SendMessage_S> sendTmp;
    std::shared_ptr<RP_SendMessage_R> recvTmp;

    void viewDidLoad() override;
};
