#include "chatlist/ChatSettingV.h"

#include "entity/models/ChatRoomModels.h"

namespace {
std::shared_ptr<ChatSettingV>& slot() {
    static std::shared_ptr<ChatSettingV> panel;
    return panel;
}
}  // namespace

std::shared_ptr<ChatSettingV> ChatSettingV::loadFromNib() {
    slot() = std::make_shared<ChatSettingV>();
    return slot();
}

std::shared_ptr<ChatSettingV> ChatSettingV::latest() {
    return slot();
}

void ChatSettingV::updateMembers() {
    members.clear();
    if (data && data->chatterIdList())
        for (const auto& member : *data->chatterIdList())
            if (member && member->chatterId())
                members.push_back(*member->chatterId());
}

void ChatSettingV::show() {
    shown_ = true;
    setHidden(false);
}
