/*
 * Builds the field tables of the chat models and reads untyped chat content. Each fields() creates
 * its table once, as a function-local static on the first call, and returns that same table
 * afterwards. The untyped reading serves the typed content row for every chat type other than 3, 5
 * and 7: OwnMember for received messages, AsText for the send request.
 */
#include "entity/models/ChatMessageModels.h"

#include <string>

using entity::field;

namespace entity {

namespace {

// An array element as it joins the text of an array content: its text reading, and "null" for null.
std::string joinedElementText(const JsonValue& element) {
    return CommonAPIModel::textOf(element).value_or("null");
}

}  // namespace

// Only OwnMember looks inside an object or an array; an absent member, a scalar, and any value
// under AsText all fall back to the text reading of the member in dic.
Text untypedChatContent(const JsonValue* dic, std::string_view key, UntypedContent how) {
    const JsonValue* value = CommonAPIModel::member(dic, key);
    if (how == UntypedContent::OwnMember && value) {
        // An object yields its own member under the same key, so
        // {"chatContent":{"chatContent":"hi"}} reads as the inner text.
        if (value->is_object())
            return CommonAPIModel::getString(value, key);
        if (value->is_array()) {
            std::string text = "[";
            // Elements are joined back to back with no separator, so a two-element array gives
            // "[", both texts, then "]".
            for (const JsonValue& element : value->get_array())
                text += joinedElementText(element);
            return text + "]";
        }
    }
    return CommonAPIModel::getString(dic, key);
}

}  // namespace entity

const entity::FieldTable<RP_ChatType_File_R>& RP_ChatType_File_R::fields() {
    using M = RP_ChatType_File_R;
    static const entity::FieldTable<M> table{
        field<&M::fileName_>("fileName"),
        field<&M::fileSize_>("fileSize"),
        field<&M::fileId_>("fileId"),
        field<&M::uniqueFileName_>("uniqueFileName"),
    };
    return table;
}

const entity::FieldTable<RP_ChatType_Image_R>& RP_ChatType_Image_R::fields() {
    using M = RP_ChatType_Image_R;
    // The local thumbnailImage and fullImageData fields have no row here.
    static const entity::FieldTable<M> table{
        field<&M::fileName_>("fileName"),     field<&M::fileSize_>("fileSize"),
        field<&M::fileId_>("fileId"),         field<&M::uniqueFileName_>("uniqueFileName"),
        field<&M::thumbnaill_>("thumbnaill"), field<&M::isMobile_>("isMobile"),
    };
    return table;
}

const entity::FieldTable<RP_ChatType_UserEmoticon_R>& RP_ChatType_UserEmoticon_R::fields() {
    using M = RP_ChatType_UserEmoticon_R;
    static const entity::FieldTable<M> table{
        field<&M::name_>("name"),
        field<&M::imageType_>("imageType"),
        field<&M::thumbnaill_>("thumbnaill"),
    };
    return table;
}

const entity::FieldTable<RP_ChatType_Emoticon_R>& RP_ChatType_Emoticon_R::fields() {
    using M = RP_ChatType_Emoticon_R;
    static const entity::FieldTable<M> table{
        field<&M::name_>("name"),
    };
    return table;
}

const entity::FieldTable<RP_ChatFont>& RP_ChatFont::fields() {
    using M = RP_ChatFont;
    static const entity::FieldTable<M> table{
        field<&M::Font_>("Font"),
        field<&M::ForeColor_>("ForeColor"),
    };
    return table;
}

const entity::FieldTable<RP_ChatMessageList_S>& RP_ChatMessageList_S::fields() {
    using M = RP_ChatMessageList_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::historyId_>("historyId"),
        field<&M::direction_>("direction"),
        field<&M::chatCount_>("chatCount"),
        field<&M::chatSequence_>("chatSequence"),
    };
    return table;
}

const entity::FieldTable<RP_ChatMessageItem_R>& RP_ChatMessageItem_R::fields() {
    using M = RP_ChatMessageItem_R;
    // The chatType row must stay before chatContent, because the content row switches on the type
    // already read into the model.
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatId_>("chatId"),
        field<&M::chatSequence_>("chatSequence"),
        field<&M::chatterId_>("chatterId"),
        field<&M::chatterInfo_>("chatterInfo"),
        field<&M::chatTime_>("chatTime"),
        // A font that is not an object is ignored rather than failing the message.
        entity::objectOnlyModelField<&M::chatFont_>("chatFont"),
        field<&M::chatType_>("chatType"),
        entity::typedChatContentField<&M::chatType_, &M::chatContent_, &M::chatContent_TypeFile_,
                                      &M::chatContent_TypeImage_, &M::chatContent_TypeUserEmoticon_,
                                      entity::UntypedContent::OwnMember>("chatContent"),
    };
    return table;
}

const entity::FieldTable<RP_ChatMessageList_R>& RP_ChatMessageList_R::fields() {
    using M = RP_ChatMessageList_R;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::historyId_>("historyId"),
        field<&M::chatList_>("chatList"),
    };
    return table;
}

const entity::FieldTable<RP_SendChat_S>& RP_SendChat_S::fields() {
    using M = RP_SendChat_S;
    // Unlike a received message, untyped content is read here as plain text, and the font uses the
    // plain nested-model row rather than the object-only one.
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatId_>("chatId"),
        field<&M::chatType_>("chatType"),
        entity::typedChatContentField<&M::chatType_, &M::chatContent_, &M::chatContent_TypeFile_,
                                      &M::chatContent_TypeImage_, &M::chatContent_TypeUserEmoticon_,
                                      entity::UntypedContent::AsText>("chatContent"),
        field<&M::chatFont_>("chatFont"),
    };
    return table;
}

const entity::FieldTable<RP_ReadChat_S>& RP_ReadChat_S::fields() {
    using M = RP_ReadChat_S;
    static const entity::FieldTable<M> table{
        field<&M::roomId_>("roomId"),
        field<&M::chatSequence_>("chatSequence"),
    };
    return table;
}
