/*
 * Builds the department-list messages the entity benchmarks decode, and a plain reader to compare
 * against. departmentList fills n members with values derived from each index; jsonBytes and
 * xmlBytes pass that list to the entity handler's converters, and emptyObjects writes a list of
 * bare objects. readPlain walks such JSON with simdjson's on-demand API into PlainMember structs.
 */
#pragma once

// The messages the entity benchmarks decode: a department list of n members as the server sends it,
// in JSON and in XML, and the plain structs that simdjson's on-demand reader fills as the anchor.

#include <simdjson.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"

namespace benchdata {

// Member i gets department id 100 + i % 50, so member 123 has id 123 and "Department 23"; yNo
// cycles through 0–6 and sta through 0–2.
inline std::shared_ptr<RP_DptList_R> departmentList(int members) {
    auto list = std::make_shared<RP_DptList_R>();
    entity::ModelList<RP_DptUser_R> users;
    for (int i = 0; i < members; ++i) {
        auto u = std::make_shared<RP_DptUser_R>();
        std::string n = std::to_string(i);
        u->setUID("user" + n), u->setRuID("r" + n), u->setUNM("Member " + n), u->setGID(100 + i % 50);
        u->setGNM("Department " + std::to_string(i % 50)), u->setCNM("Company"), u->setPoz("Engineer");
        u->setYNo(i % 7), u->setTel1("02-555-" + n), u->setMob1("010-5555-" + n);
        u->setEml1("user" + n + "@example.com"), u->setPic("/pic/" + n + ".jpg"), u->setSta(i % 3);
        u->setSeq(i);
        users.push_back(std::move(u));
    }
    list->setUsers(std::move(users));
    return list;
}

// Returns the text the entity handler's JSON converter produces for a list of that many members.
inline std::string jsonBytes(int members) {
    return *EntityHandler::forClass<RP_DptList_R>().convertToJson(*departmentList(members));
}

inline std::string xmlBytes(int members) {
    return *EntityHandler::forClass<RP_DptList_R>().convertToXml(*departmentList(members));
}

// An answer of count empty objects: what a broken or hostile server could send.
inline std::string emptyObjects(int count) {
    // Count 2 gives {"users":[{},{}]} and count 0 gives {"users":[]}.
    std::string bytes = "{\"users\":[";
    for (int i = 0; i < count; ++i) {
        bytes += i ? ",{}" : "{}";
    }
    return bytes + "]}";
}

// The anchor: one member as a plain struct, filled by simdjson's on-demand reader.
struct PlainMember {
    std::string uID, ruID, uNM, gNM, cNM, dept, nickNM, teamNM, poz, biz, tel1, tel2, mob1, eml1, eml2, fax1,
        pic, ip, memo;
    int64_t gID = 0, yNo = 0, uTY = 0, telTY = 0, sta = 0, telSta = 0, isDel = 0, seq = 0;
};

// Reads every member of the list; false when the text is not such a list.
inline bool readPlain(simdjson::ondemand::parser& parser, const simdjson::padded_string& text,
                      std::vector<PlainMember>& out) {
    // out is cleared first, so after a false return it can still hold the members read before the
    // failure.
    out.clear();
    simdjson::ondemand::document doc;
    // Each get returns a simdjson error code, nonzero on failure, which turns into a false result
    // here.
    if (parser.iterate(text).get(doc)) {
        return false;
    }
    simdjson::ondemand::array users;
    if (doc["users"].get_array().get(users)) {
        return false;
    }
    for (auto element : users) {
        simdjson::ondemand::object object;
        if (element.get_object().get(object)) {
            return false;
        }
        PlainMember& m = out.emplace_back();
        for (auto field : object) {
            std::string_view key;
            if (field.unescaped_key().get(key)) {
                return false;
            }
            auto value = field.value();
            // A value of another type leaves the field as it was, here at its default.
            auto text = [&](std::string& into) {
                std::string_view s;
                if (!value.get_string().get(s)) {
                    into.assign(s);
                }
            };
            auto number = [&](int64_t& into) {
                int64_t v = 0;
                if (!value.get_int64().get(v)) {
                    into = v;
                }
            };
            // Only these keys are read; other keys are passed over, and fields such as dept,
            // nickNM or memo stay empty.
            if (key == "uID")
                text(m.uID);
            else if (key == "ruID")
                text(m.ruID);
            else if (key == "uNM")
                text(m.uNM);
            else if (key == "gNM")
                text(m.gNM);
            else if (key == "cNM")
                text(m.cNM);
            else if (key == "poz")
                text(m.poz);
            else if (key == "tel1")
                text(m.tel1);
            else if (key == "mob1")
                text(m.mob1);
            else if (key == "eml1")
                text(m.eml1);
            else if (key == "pic")
                text(m.pic);
            else if (key == "gID")
                number(m.gID);
            else if (key == "yNo")
                number(m.yNo);
            else if (key == "uTY")
                number(m.uTY);
            else if (key == "telTY")
                number(m.telTY);
            else if (key == "sta")
                number(m.sta);
            else if (key == "telSta")
                number(m.telSta);
            else if (key == "isDel")
                number(m.isDel);
            else if (key == "seq")
                number(m.seq);
        }
    }
    return true;
}

}  // namespace benchdata
