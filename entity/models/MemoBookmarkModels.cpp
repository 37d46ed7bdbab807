/*
 * Declares the key tables for memo lists and details and for the bookmark tree. Each fields()
 * returns a function-local static table built on its first call. Bookmark entries nest through
 * their own bookmarks list. Each read of an entry holds a BookmarkDepthGuard, which counts nesting
 * per thread and fails the conversion past RP_MyBookMarkItem_R::maxDepth. Because the counter is
 * thread_local, reads running on different threads never share a count.
 */
#include "entity/models/MemoBookmarkModels.h"

#include <string>

using entity::field;

const entity::FieldTable<RP_MemoList_S>& RP_MemoList_S::fields() {
    using M = RP_MemoList_S;
    static const entity::FieldTable<M> table{
        field<&M::openMostLogin_>("openMostLogin"),
        field<&M::currentCount_>("currentCount"),
        field<&M::shownCount_>("shownCount"),
        field<&M::searchType_>("searchType"),
        field<&M::stext_>("stext"),
    };
    return table;
}

const entity::FieldTable<RP_MemoItem_R>& RP_MemoItem_R::fields() {
    using M = RP_MemoItem_R;
    static const entity::FieldTable<M> table{
        field<&M::itemID_>("itemID"),       field<&M::subject_>("subject"),
        field<&M::insDate_>("insDate"),     field<&M::modDate_>("modDate"),
        field<&M::region_>("region"),       field<&M::topmost_>("topmost"),
        field<&M::color_>("color"),         field<&M::opacity_>("opacity"),
        field<&M::isLock_>("isLock"),       field<&M::openMostLogin_>("openMostLogin"),
        field<&M::inDustBox_>("inDustBox"), field<&M::options_>("options"),
    };
    return table;
}

const entity::FieldTable<RP_MemoList_R>& RP_MemoList_R::fields() {
    // The member is named list_, but its key is "postIts".
    static const entity::FieldTable<RP_MemoList_R> table{
        field<&RP_MemoList_R::list_>("postIts"),
    };
    return table;
}

const entity::FieldTable<RP_MemoDetail_S>& RP_MemoDetail_S::fields() {
    static const entity::FieldTable<RP_MemoDetail_S> table{
        field<&RP_MemoDetail_S::itemID_>("itemID"),
    };
    return table;
}

const entity::FieldTable<RP_MemoDetail_R>& RP_MemoDetail_R::fields() {
    using M = RP_MemoDetail_R;
    // This table has the same rows as the list item plus contents and textContents.
    static const entity::FieldTable<M> table{
        field<&M::itemID_>("itemID"),       field<&M::subject_>("subject"),
        field<&M::contents_>("contents"),   field<&M::textContents_>("textContents"),
        field<&M::insDate_>("insDate"),     field<&M::modDate_>("modDate"),
        field<&M::region_>("region"),       field<&M::topmost_>("topmost"),
        field<&M::color_>("color"),         field<&M::opacity_>("opacity"),
        field<&M::isLock_>("isLock"),       field<&M::openMostLogin_>("openMostLogin"),
        field<&M::inDustBox_>("inDustBox"), field<&M::options_>("options"),
    };
    return table;
}

const entity::FieldTable<RP_MyBookMarkItem_R>& RP_MyBookMarkItem_R::fields() {
    using M = RP_MyBookMarkItem_R;
    // The member _id_ travels as "id".
    static const entity::FieldTable<M> table{
        field<&M::type_>("type"),
        field<&M::_id_>("id"),
        field<&M::pid_>("pid"),
        field<&M::name_>("name"),
        field<&M::isUserGroup_>("isUserGroup"),
        field<&M::url_>("url"),
        field<&M::ogImageURL_>("ogImageURL"),
        field<&M::order_>("order"),
        field<&M::bookmarks_>("bookmarks"),
    };
    return table;
}

namespace {

// How many bookmark entries are being read on this thread, one inside the other.
thread_local int bookmarkReadingDepth = 0;

class BookmarkDepthGuard {
  public:
    BookmarkDepthGuard() {
        // The check runs before the increment, so a throwing constructor leaves the count
        // unchanged, and no destructor runs to undo it. Example: an entry at nesting level 64 sees
        // 63 and passes, while one at level 65 sees 64 and throws.
        if (bookmarkReadingDepth >= RP_MyBookMarkItem_R::maxDepth) {
            throw entity::ConversionFailure("bookmarks nested deeper than " +
                                            std::to_string(RP_MyBookMarkItem_R::maxDepth) + " levels");
        }
        ++bookmarkReadingDepth;
    }
    // The destructor runs on a normal return and also when the base read throws, so the count
    // always drops back to its value before this entry.
    ~BookmarkDepthGuard() { --bookmarkReadingDepth; }
    BookmarkDepthGuard(const BookmarkDepthGuard&) = delete;
    BookmarkDepthGuard& operator=(const BookmarkDepthGuard&) = delete;
};

}  // namespace

void RP_MyBookMarkItem_R::setDataFromValue(const entity::JsonValue* dic) {
    // The guard lives until the base read, including any nested entries it reads, has finished.
    BookmarkDepthGuard guard;
    ModelBase::setDataFromValue(dic);
}

const entity::FieldTable<RP_MyBookMarkList_R>& RP_MyBookMarkList_R::fields() {
    // The top-level entries here are read through the same guarded override, so the top level
    // counts as depth one.
    static const entity::FieldTable<RP_MyBookMarkList_R> table{
        field<&RP_MyBookMarkList_R::bookmarks_>("bookmarks"),
    };
    return table;
}
