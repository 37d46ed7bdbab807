#pragma once

// The messages of a chat room, their font, and the typed content that some kinds of message carry as an
// object in place of text. The typed content rule is shared with the last message of a room.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "entity/Fields.h"

namespace ui {
class Image;
}

// Content of chat type 3 (file).
class RP_ChatType_File_R : public entity::ModelBase<RP_ChatType_File_R> {
  public:
    ENTITY_MODEL(RP_ChatType_File_R)
    ENTITY_FIELD(entity::Text, fileName, setFileName)
    ENTITY_FIELD(int64_t, fileSize, setFileSize)
    ENTITY_FIELD(entity::Text, fileId, setFileId)
    ENTITY_FIELD(entity::Text, uniqueFileName, setUniqueFileName)

  public:
    static const entity::FieldTable<RP_ChatType_File_R>& fields();
};

// Content of chat type 5 (image). The thumbnail travels as Base64 text; the screens decode it.
class RP_ChatType_Image_R : public entity::ModelBase<RP_ChatType_Image_R> {
  public:
    ENTITY_MODEL(RP_ChatType_Image_R)
    ENTITY_FIELD(entity::Text, fileName, setFileName)
    ENTITY_FIELD(int64_t, fileSize, setFileSize)
    ENTITY_FIELD(entity::Text, fileId, setFileId)
    ENTITY_FIELD(entity::Text, uniqueFileName, setUniqueFileName)
    ENTITY_FIELD(entity::Text, thumbnaill, setThumbnaill)
    ENTITY_FIELD(bool, isMobile, setIsMobile)
    ENTITY_FIELD(std::shared_ptr<const ui::Image>, thumbnailImage, setThumbnailImage)   // local
    ENTITY_FIELD(std::optional<std::vector<uint8_t>>, fullImageData, setFullImageData)  // local

  public:
    static const entity::FieldTable<RP_ChatType_Image_R>& fields();
};

// Content of chat type 7 (user emoticon).
class RP_ChatType_UserEmoticon_R : public entity::ModelBase<RP_ChatType_UserEmoticon_R> {
  public:
    ENTITY_MODEL(RP_ChatType_UserEmoticon_R)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(entity::Text, imageType, setImageType)
    ENTITY_FIELD(entity::Text, thumbnaill, setThumbnaill)

  public:
    static const entity::FieldTable<RP_ChatType_UserEmoticon_R>& fields();
};

// Content of an emoticon. Messages hold a field of this type that nothing reads or sends.
class RP_ChatType_Emoticon_R : public entity::ModelBase<RP_ChatType_Emoticon_R> {
  public:
    ENTITY_MODEL(RP_ChatType_Emoticon_R)
    ENTITY_FIELD(entity::Text, name, setName)

  public:
    static const entity::FieldTable<RP_ChatType_Emoticon_R>& fields();
};

// The font of a message.
class RP_ChatFont : public entity::ModelBase<RP_ChatFont> {
  public:
    ENTITY_MODEL(RP_ChatFont)
    ENTITY_FIELD(entity::Text, Font, setFont)
    ENTITY_FIELD(entity::Text, ForeColor, setForeColor)

  public:
    static const entity::FieldTable<RP_ChatFont>& fields();
};

namespace entity {

// How a member of the chat content family reads an object or array under an untyped chat type.
enum class UntypedContent {
    OwnMember,  // an object gives its own member under the content key; an array "[" + joined + "]"
    AsText,     // the plain text reading, whatever the value
};

// The text of an untyped chat content under key.
Text untypedChatContent(const JsonValue* dic, std::string_view key, UntypedContent how);

// The one row that reads and writes a message's content under key, by the type already read into
// TypeP: types 3, 5 and 7 go to the typed fields (file, image, user emoticon), every other type to the
// text TextP. The file name (3) and the emoticon name (7) become the text; an image keeps none.
template <auto TypeP, auto TextP, auto FileP, auto ImageP, auto UserEmoticonP, UntypedContent How>
Field<typename MemberTraits<decltype(TypeP)>::Owner> typedChatContentField(std::string_view key) {
    using M = typename MemberTraits<decltype(TypeP)>::Owner;
    Field<M> row{key};
    row.read = [](M& m, const JsonValue* d, std::string_view k) {
        const JsonValue* content = CommonAPIModel::member(d, k);
        const bool carried = content && !content->is_null();
        switch (m.*TypeP) {
            case 3:
                FieldCodec<typename MemberTraits<decltype(FileP)>::Type>::read(m.*FileP, d, k);
                if (carried)
                    m.*TextP = (m.*FileP)->fileName();
                break;
            case 5:
                FieldCodec<typename MemberTraits<decltype(ImageP)>::Type>::read(m.*ImageP, d, k);
                break;
            case 7:
                FieldCodec<typename MemberTraits<decltype(UserEmoticonP)>::Type>::read(m.*UserEmoticonP, d,
                                                                                       k);
                if (carried)
                    m.*TextP = (m.*UserEmoticonP)->name();
                break;
            default:
                m.*TextP = untypedChatContent(d, k, How);
        }
    };
    row.write = [](const M& m, Json& d, std::string_view k) {
        switch (m.*TypeP) {
            case 3:
                FieldCodec<typename MemberTraits<decltype(FileP)>::Type>::write(m.*FileP, d, k);
                break;
            case 5:
                FieldCodec<typename MemberTraits<decltype(ImageP)>::Type>::write(m.*ImageP, d, k);
                break;
            case 7:
                FieldCodec<typename MemberTraits<decltype(UserEmoticonP)>::Type>::write(m.*UserEmoticonP, d,
                                                                                        k);
                break;
            default:
                FieldCodec<Text>::write(m.*TextP, d, k);
        }
    };
    return row;
}

// A nested model that is read only when its value is an object (any other value leaves it none) and
// written by the nested-model rule.
template <auto P>
Field<typename MemberTraits<decltype(P)>::Owner> objectOnlyModelField(std::string_view key) {
    using M = typename MemberTraits<decltype(P)>::Owner;
    using T = typename MemberTraits<decltype(P)>::Type;
    Field<M> row = field<P>(key);
    row.read = [](M& m, const JsonValue* d, std::string_view k) {
        const JsonValue* value = CommonAPIModel::member(d, k);
        if (value && value->is_object())
            FieldCodec<T>::read(m.*P, d, k);
    };
    return row;
}

}  // namespace entity

// Request: one page of a room's messages.
class RP_ChatMessageList_S : public entity::ModelBase<RP_ChatMessageList_S> {
  public:
    ENTITY_MODEL(RP_ChatMessageList_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, historyId, setHistoryId)
    ENTITY_FIELD(int32_t, direction, setDirection)
    ENTITY_FIELD(int32_t, chatCount, setChatCount)
    ENTITY_FIELD(int32_t, chatSequence, setChatSequence)

  public:
    static const entity::FieldTable<RP_ChatMessageList_S>& fields();
};

// One message: an element of a page, and the body of the new-message push.
class RP_ChatMessageItem_R : public entity::ModelBase<RP_ChatMessageItem_R> {
  public:
    ENTITY_MODEL(RP_ChatMessageItem_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, chatId, setChatId)
    ENTITY_FIELD(int32_t, chatSequence, setChatSequence)
    ENTITY_FIELD(entity::Text, chatterId, setChatterId)
    ENTITY_FIELD(entity::Text, chatterInfo, setChatterInfo)
    ENTITY_FIELD(entity::Text, chatTime, setChatTime)
    ENTITY_FIELD(std::shared_ptr<RP_ChatFont>, chatFont, setChatFont)
    ENTITY_FIELD(int32_t, chatType, setChatType)
    ENTITY_FIELD(entity::Text, chatContent, setChatContent)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_File_R>, chatContent_TypeFile, setChatContent_TypeFile)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Image_R>, chatContent_TypeImage, setChatContent_TypeImage)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_UserEmoticon_R>, chatContent_TypeUserEmoticon,
                 setChatContent_TypeUserEmoticon)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Emoticon_R>, chatContent_TypeEmoticon,
                 setChatContent_TypeEmoticon)              // local
    ENTITY_FIELD(int32_t, unreadCount, setUnreadCount, 0)  // local
    ENTITY_FIELD(int32_t, sortNum, setSortNum)             // local
    ENTITY_FIELD(int32_t, subSortNum, setSubSortNum, 0)    // local
    ENTITY_FIELD(bool, isFailed, setIsFailed)              // local

  public:
    static const entity::FieldTable<RP_ChatMessageItem_R>& fields();
};

// Answer: one page of a room's messages.
class RP_ChatMessageList_R : public entity::ModelBase<RP_ChatMessageList_R> {
  public:
    ENTITY_MODEL(RP_ChatMessageList_R)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, historyId, setHistoryId)
    ENTITY_FIELD(entity::OptionalModelList<RP_ChatMessageItem_R>, chatList, setChatList)

  public:
    static const entity::FieldTable<RP_ChatMessageList_R>& fields();
};

// Request: send one message. Only the typed object travels for types 3, 5 and 7, never the text.
class RP_SendChat_S : public entity::ModelBase<RP_SendChat_S> {
  public:
    ENTITY_MODEL(RP_SendChat_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(entity::Text, chatId, setChatId)
    ENTITY_FIELD(int32_t, chatType, setChatType)
    ENTITY_FIELD(entity::Text, chatContent, setChatContent)
    ENTITY_FIELD(std::shared_ptr<RP_ChatFont>, chatFont, setChatFont)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_File_R>, chatContent_TypeFile, setChatContent_TypeFile)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Image_R>, chatContent_TypeImage, setChatContent_TypeImage)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_UserEmoticon_R>, chatContent_TypeUserEmoticon,
                 setChatContent_TypeUserEmoticon)
    ENTITY_FIELD(std::shared_ptr<RP_ChatType_Emoticon_R>, chatContent_TypeEmoticon,
                 setChatContent_TypeEmoticon)  // local

  public:
    static const entity::FieldTable<RP_SendChat_S>& fields();
};

// Request: the user has read a room up to a sequence; the answer reads back into this class.
class RP_ReadChat_S : public entity::ModelBase<RP_ReadChat_S> {
  public:
    ENTITY_MODEL(RP_ReadChat_S)
    ENTITY_FIELD(entity::Text, roomId, setRoomId)
    ENTITY_FIELD(int32_t, chatSequence, setChatSequence)

  public:
    static const entity::FieldTable<RP_ReadChat_S>& fields();
};
