#pragma once

// The user's memos and bookmarks.

#include <cstdint>

#include "entity/Fields.h"

// Request for a page of the user's memos.
class RP_MemoList_S : public entity::ModelBase<RP_MemoList_S> {
  public:
    ENTITY_MODEL(RP_MemoList_S)
    ENTITY_FIELD(int32_t, openMostLogin, setOpenMostLogin)
    ENTITY_FIELD(entity::Text, currentCount, setCurrentCount)
    ENTITY_FIELD(entity::Text, shownCount, setShownCount)
    ENTITY_FIELD(int32_t, searchType, setSearchType)
    ENTITY_FIELD(entity::Text, stext, setStext)

  public:
    static const entity::FieldTable<RP_MemoList_S>& fields();
};

// One memo of a list page; every field is a text, dates and flags included.
class RP_MemoItem_R : public entity::ModelBase<RP_MemoItem_R> {
  public:
    ENTITY_MODEL(RP_MemoItem_R)
    ENTITY_FIELD(entity::Text, itemID, setItemID)
    ENTITY_FIELD(entity::Text, subject, setSubject)
    ENTITY_FIELD(entity::Text, insDate, setInsDate)
    ENTITY_FIELD(entity::Text, modDate, setModDate)
    ENTITY_FIELD(entity::Text, region, setRegion)
    ENTITY_FIELD(entity::Text, topmost, setTopmost)
    ENTITY_FIELD(entity::Text, color, setColor)
    ENTITY_FIELD(entity::Text, opacity, setOpacity)
    ENTITY_FIELD(entity::Text, isLock, setIsLock)
    ENTITY_FIELD(entity::Text, openMostLogin, setOpenMostLogin)
    ENTITY_FIELD(entity::Text, inDustBox, setInDustBox)
    ENTITY_FIELD(entity::Text, options, setOptions)

  public:
    static const entity::FieldTable<RP_MemoItem_R>& fields();
};

// A page of memos. The server sends the list under "postIts", never under "list".
class RP_MemoList_R : public entity::ModelBase<RP_MemoList_R> {
  public:
    ENTITY_MODEL(RP_MemoList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_MemoItem_R>, list, setList)

  public:
    static const entity::FieldTable<RP_MemoList_R>& fields();
};

// Request for one memo in full.
class RP_MemoDetail_S : public entity::ModelBase<RP_MemoDetail_S> {
  public:
    ENTITY_MODEL(RP_MemoDetail_S)
    ENTITY_FIELD(entity::Text, itemID, setItemID)

  public:
    static const entity::FieldTable<RP_MemoDetail_S>& fields();
};

// One memo in full; every field is a text.
class RP_MemoDetail_R : public entity::ModelBase<RP_MemoDetail_R> {
  public:
    ENTITY_MODEL(RP_MemoDetail_R)
    ENTITY_FIELD(entity::Text, itemID, setItemID)
    ENTITY_FIELD(entity::Text, subject, setSubject)
    ENTITY_FIELD(entity::Text, contents, setContents)
    ENTITY_FIELD(entity::Text, textContents, setTextContents)
    ENTITY_FIELD(entity::Text, insDate, setInsDate)
    ENTITY_FIELD(entity::Text, modDate, setModDate)
    ENTITY_FIELD(entity::Text, region, setRegion)
    ENTITY_FIELD(entity::Text, topmost, setTopmost)
    ENTITY_FIELD(entity::Text, color, setColor)
    ENTITY_FIELD(entity::Text, opacity, setOpacity)
    ENTITY_FIELD(entity::Text, isLock, setIsLock)
    ENTITY_FIELD(entity::Text, openMostLogin, setOpenMostLogin)
    ENTITY_FIELD(entity::Text, inDustBox, setInDustBox)
    ENTITY_FIELD(entity::Text, options, setOptions)

  public:
    static const entity::FieldTable<RP_MemoDetail_R>& fields();
};

// One bookmark or bookmark group; a group holds entries of this same class.
class RP_MyBookMarkItem_R : public entity::ModelBase<RP_MyBookMarkItem_R> {
  public:
    ENTITY_MODEL(RP_MyBookMarkItem_R)
    ENTITY_FIELD(int32_t, type, setType)
    ENTITY_FIELD(int64_t, _id, set_id)
    ENTITY_FIELD(int64_t, pid, setPid)
    ENTITY_FIELD(entity::Text, name, setName)
    ENTITY_FIELD(bool, isUserGroup, setIsUserGroup)
    ENTITY_FIELD(entity::Text, url, setUrl)
    ENTITY_FIELD(entity::Text, ogImageURL, setOgImageURL)
    ENTITY_FIELD(int32_t, order, setOrder)
    ENTITY_FIELD(entity::OptionalModelList<RP_MyBookMarkItem_R>, bookmarks, setBookmarks)

  public:
    // The deepest nesting of entries a message may carry; deeper trees are a conversion failure, so a
    // hostile answer cannot exhaust the stack.
    static constexpr int maxDepth = 64;

    static const entity::FieldTable<RP_MyBookMarkItem_R>& fields();
    void setDataFromValue(const entity::JsonValue* dic) override;
};

// The user's bookmark tree.
class RP_MyBookMarkList_R : public entity::ModelBase<RP_MyBookMarkList_R> {
  public:
    ENTITY_MODEL(RP_MyBookMarkList_R)
    ENTITY_FIELD(entity::OptionalModelList<RP_MyBookMarkItem_R>, bookmarks, setBookmarks)

  public:
    static const entity::FieldTable<RP_MyBookMarkList_R>& fields();
};
