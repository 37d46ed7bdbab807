#include "notes/NoteDetailViewController.h"

void NoteDetailViewController::viewDidLoad() {
    BaseVC::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    requestReadMessage();
}

void NoteDetailViewController::requestReadMessage() {
    auto value = [this](const char* key) -> const ui::Value* {
        auto it = messageItem.find(key);
        return it == messageItem.end() ? nullptr : &it->second;
    };
    if (const auto* id = value("messageId"); id && id->asInt64())
        messageId = *id->asInt64();
    if (const auto* type = value("recvType"); type && type->asInt32())
        msgType = *type->asInt32();
    if (const auto* cls = value("messageClass"); cls && cls->asInt32())
        messageClass = *cls->asInt32();
}
