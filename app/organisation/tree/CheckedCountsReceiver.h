#pragma once

// What the hub hears of the rows checked in its tree pages, so its title bars can turn into
// selection bars. The hub screen implements it; the pages find it as their parent screen.
class CheckedCountsReceiver {
  public:
    virtual ~CheckedCountsReceiver() = default;
    // The buddy page: own groups, organisation groups, other members, organisation members.
    virtual void updateChatBuddyTitleBar(int ownGroups, int orgGroups, int otherUsers, int orgUsers) = 0;
    // The organisation page (tree or search): checked groups and checked members.
    virtual void updateOrganogramTitleBar(int groups, int users) = 0;
};
