/*
 * Covers reading and writing models as XML documents through EntityHandler and its per-class
 * mappers. Read cases prepend kDeclaration, convert with a handler of the class and compare the
 * model's JSON form; write cases build models with small factories and compare the whole document.
 * Further tests pin down how element text becomes an integer and how an empty list is written.
 * They also use the buddy-alias mappers directly through xmldoc::read and xmldoc::write, and check
 * how the reader treats markup in texts, external DTDs and entities, very deep nesting and entity
 * expansion.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

#include "entity/EntityHandler.h"
#include "entity/models/OrganisationModels.h"
#include "entity/models/ServerSettingModels.h"
#include "entity/xml/RP_NotifyBuddyAlias_H.h"
#include "entity/xml/XmlDocument.h"
#include "entity/xml/XmlHelperClass.h"
#include "models/ModelTestSupport.h"

using entity::Json;
using modeltest::jsonOf;

namespace {

// Every document read here starts with it, which is what makes convertFromData pick XML. Every
// written document starts with the same text, newline included.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Reads the document with the handler of the class and gives the model's JSON form (null for none).
Json readXml(const entity::ModelClass& clazz, const std::string& body) {
    EntityHandler handler(clazz);
    auto model = handler.convertFromData(kDeclaration + body);
    // No model gives a null Json, which the cases write as "null".
    return model ? jsonOf(handler, *model) : Json();
}

struct XmlReadCase {
    std::string name;
    const entity::ModelClass& clazz;
    std::string body;
    std::string expected;  // the model's JSON form; "null" for none
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const XmlReadCase& c) {
    return out << c.name;
}

class XmlReads : public testing::TestWithParam<XmlReadCase> {};

TEST_P(XmlReads, GiveTheModel) {
    EXPECT_EQ(readXml(GetParam().clazz, GetParam().body), Json::parse(GetParam().expected));
}

// References to each class's ModelClass, taken once for the tables below.
const auto& kAttachment = entity::ModelClass::of<RP_NotifyAttachment_R>();
const auto& kSentences = entity::ModelClass::of<RP_NotifyUsefulSentences_R>();
const auto& kDptList = entity::ModelClass::of<RP_DptList_R>();
const auto& kDptGrp = entity::ModelClass::of<RP_DptGrp_R>();
const auto& kDptUser = entity::ModelClass::of<RP_DptUser_R>();
const auto& kSentence = entity::ModelClass::of<RP_NotifyUsefulSentence_R>();

// A user's JSON form with every integer 0 and the given members on top.
std::string user(const std::string& members) {
    // The eight integers a user always writes, each 0. update then lays the given members over
    // them, so user(R"({"yNo":7})") differs only in yNo.
    Json u = {{"gID", 0}, {"yNo", 0},    {"uTY", 0},   {"telTY", 0},
              {"sta", 0}, {"telSta", 0}, {"isDel", 0}, {"seq", 0}};
    u.update(Json::parse(members));
    return u.dump();
}
// The same for a department group: its six integers at 0, under the given members.
std::string group(const std::string& members) {
    Json g = {{"gID", 0}, {"pID", 0}, {"gTY", 0}, {"seq", 0}, {"cCnt", 0}, {"rgID", 0}};
    g.update(Json::parse(members));
    return g.dump();
}

// The root name, unknown elements and attributes are ignored, names match with case, and the last
// of repeated elements wins. An integer that is no number reads 0 and an empty text reads none.
// Text counts only from a first child that is text, so CDATA, an element or a comment first leaves
// the field empty. A comment or DOCTYPE before the root leaves every field at its default.
// Sentence lists append across elements, and a users yNo of 0 reads as 9999.
INSTANTIATE_TEST_SUITE_P(
    Shapes, XmlReads,
    testing::Values(
        XmlReadCase{
            "attachment", kAttachment,
            "<fconf><msg>m</msg><dTY>1</dTY><msgSize>10MB</msgSize><msgCnt>5</msgCnt><chatSize>20</chatSize>"
            "</fconf>",
            R"({"msg":"m","dTY":1,"msgSize":"10MB","msgCnt":5,"chatSize":"20"})"},
        XmlReadCase{"any root name, unknown and repeated elements, any order", kAttachment,
                    "<x><chatSize>a</chatSize><other>1</other><dTY>2</dTY><DTY>4</DTY><dTY>3</dTY>"
                    "<msgCnt attr=\"9\">1</msgCnt></x>",
                    R"({"dTY":3,"msgCnt":1,"chatSize":"a"})"},
        XmlReadCase{"ints that are no number read 0, empty texts none", kAttachment,
                    "<fconf><dTY>abc</dTY><msgCnt/><msgSize></msgSize></fconf>", R"({"dTY":0,"msgCnt":0})"},
        XmlReadCase{
            "text only from a first text child", kAttachment,
            "<fconf><msgSize><![CDATA[c]]></msgSize><chatSize><b>x</b>y</chatSize><msg><!--c-->m</msg>"
            "</fconf>",
            R"({"dTY":0,"msgCnt":0})"},
        XmlReadCase{"entity references in text", kAttachment,
                    "<fconf><msgSize>a &amp; &lt;b&gt; &#x41;</msgSize></fconf>",
                    R"({"dTY":0,"msgCnt":0,"msgSize":"a & <b> A"})"},
        XmlReadCase{"comment before the root", kAttachment, "<!-- c --><fconf><dTY>1</dTY></fconf>",
                    R"({"dTY":0,"msgCnt":0})"},
        XmlReadCase{"document type before the root", kAttachment,
                    "<!DOCTYPE fconf><fconf><dTY>1</dTY></fconf>", R"({"dTY":0,"msgCnt":0})"},
        XmlReadCase{"not well-formed", kAttachment, "<fconf><dTY>1</fconf>", "null"},
        XmlReadCase{"no root", kAttachment, "", "null"},
        XmlReadCase{"sentences: two list elements append, any item names", kSentences,
                    "<root><uSentence> text <a><hKey>h1</hKey><kWord>Hi</kWord><aTY>1</aTY><dTY>2</dTY></a>\n"
                    "<b><msg>x</msg></b></uSentence><uSentence><c><kWord>Bye</kWord></c></uSentence></root>",
                    R"({"uSentences":[{"hKey":"h1","kWord":"Hi","aTY":1,"dTY":2},{"msg":"x","aTY":0,"dTY":0},
                    {"kWord":"Bye","aTY":0,"dTY":0}]})"},
        XmlReadCase{"sentences: empty list element", kSentences, "<root><uSentence/></root>",
                    R"({"uSentences":[]})"},
        XmlReadCase{
            "department list", kDptList,
            "<root><grps><g><gID>1</gID><gNM>Sales</gNM><pID>2</pID><gTY>3</gTY><seq>4</seq><cCnt>5</cCnt>"
            "<rgID>6</rgID></g></grps><users><u><uID>a</uID><yNo>0</yNo></u><u><uID>b</uID></u>"
            "<u><yNo>7</yNo></u></users></root>",
            "{\"grps\":[" + group(R"({"gID":1,"gNM":"Sales","pID":2,"gTY":3,"seq":4,"cCnt":5,"rgID":6})") +
                "],\"users\":[" + user(R"({"uID":"a","yNo":9999})") + "," + user(R"({"uID":"b"})") + "," +
                user(R"({"yNo":7})") + "]}"},
        XmlReadCase{
            "one member alone, every element", kDptUser,
            "<m><uID>u</uID><ruID>r</ruID><uNM>n</uNM><gID>1</gID><gNM>g</gNM><cNM>c</cNM><dept>d</dept>"
            "<nickNM>k</nickNM><teamNM>t</teamNM><poz>p</poz><yNo>3</yNo><biz>b</biz><tel1>1</tel1>"
            "<tel2>2</tel2><mob1>m</mob1><eml1>e1</eml1><eml2>e2</eml2><fax1>f</fax1><pic>pi</pic><ip>i</ip>"
            "<memo>me</memo><uTY>4</uTY><telTY>5</telTY><sta>6</sta><telSta>7</telSta><isDel>8</isDel>"
            "<seq>9</seq></m>",
            R"({"uID":"u","ruID":"r","uNM":"n","gID":1,"gNM":"g","cNM":"c","dept":"d","nickNM":"k",
                    "teamNM":"t","poz":"p","yNo":3,"biz":"b","tel1":"1","tel2":"2","mob1":"m","eml1":"e1",
                    "eml2":"e2","fax1":"f","pic":"pi","ip":"i","memo":"me","uTY":4,"telTY":5,"sta":6,"telSta":7,
                    "isDel":8,"seq":9})"},
        XmlReadCase{"one department alone", kDptGrp, "<g><gID>5</gID><gNM></gNM></g>", group(R"({"gID":5})")},
        XmlReadCase{"buddy aliases: no handler chooses their mapper",
                    entity::ModelClass::of<RP_NotifyBuddyAliasList_R>(),
                    "<root><users><u><uID>a</uID></u></users></root>", "{}"},
        XmlReadCase{"a class without a mapper keeps its defaults", kSentence,
                    "<root><hKey>h</hKey><msg>m</msg></root>", R"({"aTY":0,"dTY":0})"}));

// Numbers are read in the C locale, as a whole, with the fraction dropped toward zero.
TEST(XmlNumbers, ReadAsAWholeDecimal) {
    struct Case {
        const char* text;
        int32_t dTY;
    };
    // Whole strings only, with spaces around allowed. "12.9" gives 12 and "-12.9" gives -12
    // (toward zero), and "1.5E1" gives 15. Trailing text, grouping marks, hex, inf, nan and an
    // empty text give 0. Out-of-range values clamp, so 99999999999 gives 2147483647.
    const Case cases[] = {
        {"42", 42},
        {" 5 ", 5},
        {"-7", -7},
        {"+7", 7},
        {"12.9", 12},
        {"-12.9", -12},
        {"1e3", 1000},
        {"1.5E1", 15},
        {".5", 0},
        {"1,234", 0},
        {"1 234", 0},
        {"12abc", 0},
        {"inf", 0},
        {"nan", 0},
        {"0x10", 0},
        {"", 0},
        {"-", 0},
        {"1e", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483648},
    };
    for (const auto& c : cases) {
        // Each text becomes the dTY element of an attachment and is read back through the handler.
        Json model = readXml(kAttachment, std::string("<fconf><dTY>") + c.text + "</dTY></fconf>");
        EXPECT_EQ(model.at("dTY"), c.dTY) << "'" << c.text << "'";
    }
}

struct XmlWriteCase {
    std::string name;
    const entity::ModelClass& clazz;
    std::shared_ptr<Model> model;
    std::string expected;  // the document after the declaration
};

std::ostream& operator<<(std::ostream& out, const XmlWriteCase& c) {
    return out << c.name;
}

class XmlWrites : public testing::TestWithParam<XmlWriteCase> {};

// An empty expected text means the document is the declaration alone. A department or a member
// written on its own gives that, and so does a class without a mapper.
TEST_P(XmlWrites, GiveTheDocument) {
    EntityHandler handler(GetParam().clazz);
    EXPECT_EQ(handler.convertToXml(*GetParam().model), kDeclaration + GetParam().expected);
}

// msgSize and chatSize get the same text, so a none, an empty text or markup shows in both
// elements.
std::shared_ptr<Model> attachment(std::optional<Json> msg, entity::Text size) {
    auto a = std::make_shared<RP_NotifyAttachment_R>();
    a->setMsg(std::move(msg));
    a->setDTY(1);
    a->setMsgSize(size);
    a->setMsgCnt(2);
    a->setChatSize(size);
    return a;
}

// Sets every field of a member, so the list case shows which of them the list writer leaves out.
std::shared_ptr<RP_DptUser_R> fullUser() {
    auto u = std::make_shared<RP_DptUser_R>();
    u->setMsg(Json("um"));
    u->setUID("u"), u->setRuID("r"), u->setUNM("n"), u->setGID(1), u->setGNM("g"), u->setCNM("c");
    u->setDept("d"), u->setNickNM("k"), u->setTeamNM("t"), u->setPoz("p"), u->setYNo(3), u->setBiz("b");
    u->setTel1("1"), u->setTel2("2"), u->setMob1("m"), u->setEml1("e1"), u->setEml2("e2"), u->setFax1("f");
    u->setPic("pi"), u->setIp("i"), u->setMemo("me"), u->setUTY(4), u->setTelTY(5), u->setSta(6);
    u->setTelSta(7), u->setIsDel(8), u->setSeq(9);
    return u;
}

std::shared_ptr<Model> dptList(bool withGroups, bool withUsers) {
    auto list = std::make_shared<RP_DptList_R>();
    if (withGroups) {
        auto g = std::make_shared<RP_DptGrp_R>();
        g->setGID(1), g->setGNM("S"), g->setPID(2), g->setGTY(3), g->setSeq(4), g->setCCnt(5), g->setRgID(6);
        list->setGrps(entity::ModelList<RP_DptGrp_R>{g});
    }
    if (withUsers) {
        list->setUsers(entity::ModelList<RP_DptUser_R>{fullUser()});
    }
    return list;
}

// The second item is left at its defaults, which still writes aTY and dTY as 0.
std::shared_ptr<Model> sentences(bool withList) {
    auto s = std::make_shared<RP_NotifyUsefulSentences_R>();
    if (withList) {
        auto item = std::make_shared<RP_NotifyUsefulSentence_R>();
        item->setMsg(Json("im")), item->setHKey("h"), item->setKWord("w"), item->setATY(1), item->setDTY(2);
        s->setUSentences(entity::ModelList<RP_NotifyUsefulSentence_R>{
            item, std::make_shared<RP_NotifyUsefulSentence_R>()});
    }
    return s;
}

// Elements come in a fixed order with msg first. A none text is left out, while an empty one is
// written as a self-closing element. A numeric msg is written as its text and a null msg as
// <msg/>. List entries are written as item elements, and a member inside a list leaves out uNM,
// dept and yNo. A list that holds none is left out, and each document ends with a newline.
INSTANTIATE_TEST_SUITE_P(
    ShapesAndOrder, XmlWrites,
    testing::Values(
        XmlWriteCase{"attachment without msg and texts", kAttachment, attachment(std::nullopt, std::nullopt),
                     "<fconf><dTY>1</dTY><msgCnt>2</msgCnt></fconf>\n"},
        XmlWriteCase{
            "attachment in order", kAttachment, attachment(Json("m"), "7"),
            "<fconf><msg>m</msg><dTY>1</dTY><msgSize>7</msgSize><msgCnt>2</msgCnt><chatSize>7</chatSize>"
            "</fconf>\n"},
        XmlWriteCase{"msg that arrived as a number or null", kAttachment, attachment(Json(5), ""),
                     "<fconf><msg>5</msg><dTY>1</dTY><msgSize/><msgCnt>2</msgCnt><chatSize/></fconf>\n"},
        XmlWriteCase{"msg that arrived as null", kAttachment, attachment(Json(), std::nullopt),
                     "<fconf><msg/><dTY>1</dTY><msgCnt>2</msgCnt></fconf>\n"},
        XmlWriteCase{"a department alone", kDptGrp, std::make_shared<RP_DptGrp_R>(), ""},
        XmlWriteCase{"a member alone", kDptUser, fullUser(), ""},
        XmlWriteCase{
            "department list without uNM, dept and yNo", kDptList, dptList(true, true),
            "<root><grps><item><gID>1</gID><gNM>S</gNM><pID>2</pID><gTY>3</gTY><seq>4</seq><cCnt>5</cCnt>"
            "<rgID>6</rgID></item></grps><users><item><msg>um</msg><uID>u</uID><ruID>r</ruID><gID>1</gID>"
            "<gNM>g</gNM><cNM>c</cNM><nickNM>k</nickNM><teamNM>t</teamNM><poz>p</poz><biz>b</biz>"
            "<tel1>1</tel1><tel2>2</tel2><mob1>m</mob1><eml1>e1</eml1><eml2>e2</eml2><fax1>f</fax1>"
            "<pic>pi</pic><ip>i</ip><memo>me</memo><uTY>4</uTY><telTY>5</telTY><sta>6</sta>"
            "<telSta>7</telSta><isDel>8</isDel><seq>9</seq></item></users></root>\n"},
        XmlWriteCase{"lists that hold none are left out", kDptList, dptList(false, false), "<root/>\n"},
        XmlWriteCase{
            "sentences with the item's msg inside the item", kSentences, sentences(true),
            "<root><uSentence><item><msg>im</msg><hKey>h</hKey><kWord>w</kWord><aTY>1</aTY><dTY>2</dTY>"
            "</item><item><aTY>0</aTY><dTY>0</dTY></item></uSentence></root>\n"},
        XmlWriteCase{"sentences without a list", kSentences, sentences(false), "<root/>\n"},
        XmlWriteCase{"a class without a mapper", kSentence, std::make_shared<RP_NotifyUsefulSentence_R>(),
                     ""}));

// A list that is present but empty still writes its element, unlike a list that holds none.
TEST(XmlWrites, AnEmptyListWritesAnEmptyListElement) {
    auto list = std::make_shared<RP_DptList_R>();
    list->setUsers(entity::ModelList<RP_DptUser_R>{});
    EXPECT_EQ(EntityHandler(kDptList).convertToXml(*list), kDeclaration + "<root><users/></root>\n");
}

// The buddy-alias mappers work on their own, through the document reader and writer.
TEST(XmlBuddyAlias, ReadsAndWritesTheList) {
    // The mappers are built through XmlHelperClass and handed straight to the document reader and
    // writer, with no EntityHandler choosing them.
    auto helper = entity::XmlHelperClass::of<RP_NotifyBuddyAliasList_H>().construct();
    RP_NotifyBuddyAliasList_R list;
    // Both users elements append to one list, item names (u, v) are ignored, &amp; is decoded, and
    // an empty alias stays none.
    ASSERT_TRUE(entity::xmldoc::read(
        kDeclaration + "<root><msg>m</msg><users><u><uID>a</uID><alias>Al &amp; Co</alias></u>"
                       "<u><alias/></u></users><users><v><uID>c</uID></v></users></root>",
        helper.get(), &list));
    EXPECT_EQ(jsonOf(EntityHandler::forClass<RP_NotifyBuddyAliasList_R>(), list),
              Json::parse(R"({"msg":"m","users":[{"uID":"a","alias":"Al & Co"},{},{"uID":"c"}]})"));

    (*list.users())[1]->setMsg(Json("im"));
    // On writing, & is escaped again, entries are named item, and the second entry's msg sits
    // inside it.
    EXPECT_EQ(
        entity::xmldoc::write(helper.get(), list),
        kDeclaration +
            "<root><msg>m</msg><users><item><uID>a</uID><alias>Al &amp; Co</alias></item><item><msg>im</msg>"
            "</item><item><uID>c</uID></item></users></root>\n");

    // With users none, only msg is written.
    list.setUsers(std::nullopt);
    EXPECT_EQ(entity::xmldoc::write(helper.get(), list), kDeclaration + "<root><msg>m</msg></root>\n");
    // The item mapper on its own writes only the declaration.
    auto item = entity::XmlHelperClass::of<RP_NotifyBuddyAliasItem_H>().construct();
    EXPECT_EQ(entity::xmldoc::write(item.get(), RP_NotifyBuddyAliasItem_R()), kDeclaration);
}

// Texts are written as they are: markup characters and entity-like sequences come back unchanged.
TEST(XmlSafety, MarkupInTextsRoundTrips) {
    // Markup characters, entity-like text, a CDATA end marker, quotes and UTF-8 bytes; each is put
    // into msg, msgSize and chatSize and read back.
    const std::string texts[] = {"Kim & Lee", "<b>bold</b>", "&amp; stays", "&lt;",
                                 "a]]>b",     "\"q\" 'a'",   "caf\xC3\xA9"};
    EntityHandler handler(kAttachment);
    for (const auto& text : texts) {
        auto written = handler.convertToXml(*attachment(Json(text), text));
        ASSERT_TRUE(written.has_value());
        // The written document starts with the declaration, so convertFromData reads it as XML.
        auto read = std::dynamic_pointer_cast<RP_NotifyAttachment_R>(handler.convertFromData(*written));
        ASSERT_NE(read, nullptr) << *written;
        EXPECT_EQ(read->msgSize(), text) << *written;
        EXPECT_EQ(read->chatSize(), text);
        EXPECT_EQ(read->msg(), Json(text));
    }
}

// A document may name a DTD or an external entity; neither is ever opened. The "file" here is a pipe
// holding bytes: had the parser read it, the bytes would be gone (and the pipe is then closed, so that a
// parser reading on to its end finishes).
TEST(XmlSafety, ExternalDtdsAndEntitiesAreNeverLoaded) {
    // mkdtemp replaces the XXXXXX and creates the directory that holds the pipe.
    char dir[] = "/tmp/xmlsafetyXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pipe = std::string(dir) + "/secret";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // If loaded, these bytes would declare e and put "leaked" into uID.
    const std::string secret = "<!ENTITY e \"leaked\"><uID>leaked</uID>";
    const std::string url = "file://" + pipe;
    // Four ways a document can point at the pipe: an external DTD subset, an external general
    // entity, an external parameter entity and an XInclude.
    const std::string documents[] = {
        "<!DOCTYPE root SYSTEM \"" + url + "\"><root><uID>&e;</uID></root>",
        "<!DOCTYPE root [<!ENTITY e SYSTEM \"" + url + "\">]><root><uID>&e;</uID></root>",
        "<!DOCTYPE root [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><root><uID>&e;</uID></root>",
        "<root xmlns:xi=\"http://www.w3.org/2001/XInclude\"><uID><xi:include href=\"" + url +
            "\" parse=\"text\"/></uID></root>",
    };
    EntityHandler handler(kDptUser);
    for (const auto& document : documents) {
        // A writer stays open, so that opening the pipe for reading does not block.
        int fd = open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        // The pipe is filled before reading starts, so a parser that opened it would take these
        // bytes.
        ASSERT_EQ(write(fd, secret.data(), secret.size()), static_cast<ssize_t>(secret.size()));
        // The conversion runs on its own thread, since a parser that opened the pipe could block
        // while this thread watches it.
        auto reading =
            std::async(std::launch::async, [&] { return handler.convertFromData(kDeclaration + document); });
        bool drained = false;
        // Polls every millisecond while reading runs; FIONREAD reporting zero waiting bytes means
        // something read the pipe empty.
        while (reading.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            int waiting = 0;
            if (ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0) {
                drained = true;
                break;
            }
        }
        int waiting = 0;
        // Checked once more after reading ends, in case the bytes went before the first poll.
        drained = drained || (ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0);
        close(fd);  // a parser reading the pipe now sees its end
        auto model = std::dynamic_pointer_cast<RP_DptUser_R>(reading.get());
        // A document may be refused and give no model; when one is read, its uID must not hold the
        // pipe's text.
        EXPECT_FALSE(drained) << document;
        if (model) {
            EXPECT_NE(model->uID(), "leaked") << document;
        }
    }
    // Removes the pipe, then its directory.
    unlink(pipe.c_str());
    rmdir(dir);
}

TEST(XmlSafety, DeepAndLargeDocumentsEndWithoutACrash) {
    std::string deep;
    // 100,000 nested opening elements, never closed.
    for (int i = 0; i < 100000; ++i) {
        deep += "<a>";
    }
    EntityHandler handler(kDptList);
    EXPECT_EQ(handler.convertFromData(kDeclaration + deep), nullptr);  // beyond libxml2's depth limit

    // Eight entities, each made of ten uses of the one before. a is 10 characters, so h expands to
    // 10^8 characters and the root's ten &h; to 10^9.
    const std::string bomb =
        "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
        "<r>&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;</r>";
    auto model = handler.convertFromData(kDeclaration + bomb);
    // The call only has to end; if a model comes back, it must hold nothing from the expansion.
    if (model) {
        EXPECT_EQ(jsonOf(handler, *model), Json::object());
    }
}

}  // namespace
