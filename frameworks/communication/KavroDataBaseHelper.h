#pragma once

#include <string>

// The framework's local database: the notification switch of each chat room. It lives in the
// documents folder and follows that folder when it moves (another user, a test). A room never
// switched has its alarm on.
class KavroDataBaseHelper {
  public:
    // Opens (creating when needed) the database; called once at start-up.
    static void initKavroDB();

    static bool isChatRommNoti(const std::string& roomId);
    static void updateChatAlarm(const std::string& roomId, bool isNoti);

    static constexpr const char* fileName = "KavroDataBase.sqlite";
};
