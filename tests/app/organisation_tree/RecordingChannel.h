/*
 * Stands in for the TCP channel without sending anything. Each requestTcp call is appended to sent
 * with its code, key and body, and reports success. withKey picks out the requests of one key in
 * send order, so a test can count them and read their bodies. answer() builds the JSON text of a
 * department-list reply from groups and users, so a test can hand it straight to a screen's
 * onResponse.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/TcpChannel.h"
#include "entity/EntityHandler.h"
#include "entity/Json.h"
#include "entity/models/OrganisationModels.h"

namespace treetest {

// Keeps what the screens would send and sends nothing: the test answers for the server.
class RecordingChannel : public TcpChannel {
  public:
    struct Sent {
        std::uint32_t code = 0;
        std::string key;
        std::optional<std::string> data;
        // A request sent without data yields a default Json rather than a parse of nothing.
        entity::Json body() const { return data ? entity::Json::parse(*data) : entity::Json(); }
    };
    bool requestTcp(const std::shared_ptr<TcpReceiverDelegate>&, std::uint32_t code, std::int32_t,
                    const std::optional<std::string>& data, const std::optional<std::string>&,
                    const RequestKey& key, bool) override {
        // A key with no string form is kept as "", so only withKey("") finds it.
        sent.push_back({code, key.asString().value_or(""), data});
        // Every request is reported as accepted, so screens go on as though it had gone out.
        return true;
    }
    void resetTcpRequestWithReceiver(const TcpReceiverDelegate*) override {}
    // Copies the matching entries in the order they were sent.
    std::vector<Sent> withKey(const std::string& key) const {
        std::vector<Sent> found;
        for (const auto& s : sent)
            if (s.key == key)
                found.push_back(s);
        return found;
    }
    std::vector<Sent> sent;
};

// The body of a department-list answer.
inline std::optional<std::string> answer(entity::ModelList<RP_DptGrp_R> groups,
                                         entity::ModelList<RP_DptUser_R> users) {
    RP_DptList_R list;
    list.setGrps(std::move(groups));
    list.setUsers(std::move(users));
    return EntityHandler::forClass<RP_DptList_R>().convertToJson(list);
}

}  // namespace treetest
