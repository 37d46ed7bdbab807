#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "entity/Fields.h"
#include "entity/models/NoteMessageModels.h"
#include "entity/models/OrganisationModels.h"
#include "ui/base/BaseVC.h"

// The note composer. For now it holds what its openers hand over and shows an empty sheet.
class SendNoteViewController : public BaseVC {
  public:
    std::string content;
    entity::ModelList<RP_DptUser_R> toMemberList;
    entity::ModelList<RP_DptUser_R> ccMemberList;
    entity::ModelList<RP_GetMessageListItem_File_R> originFiles;
    bool isReply = false;
    std::optional<std::int64_t> originMsgID;

    void viewDidLoad() override;
};
