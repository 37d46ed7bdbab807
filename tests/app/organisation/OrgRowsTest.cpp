// The chart's rows and the employee search's rows, as tables of cases.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "OrgFixture.h"
#include "core/_Utils.h"
#include "entity/models/OrganisationModels.h"
#include "organisation/chart/EmpItemCell.h"
#include "organisation/chart/EmpSearchUserCell.h"
#include "organisation/chart/OrgDptCell.h"
#include "organisation/chart/OrgUserCell.h"
#include "organisation/chart/OrgVC.h"
#include "platform/render/Image.h"
#include "tests/support/Harness.h"

namespace {

using Text = std::optional<std::string>;

// setDept copies gNM after gNM is set, so dept equals gNM unless a test overrides it, as the
// employee search row test does.
std::shared_ptr<RP_DptUser_R> member(Text name, Text poz, Text gNM, Text biz, Text pic, int sta = 1) {
    auto user = std::make_shared<RP_DptUser_R>();
    user->setUNM(std::move(name));
    user->setPoz(std::move(poz));
    user->setGNM(std::move(gNM));
    user->setDept(user->gNM());
    user->setBiz(std::move(biz));
    user->setPic(std::move(pic));
    user->setSta(sta);
    return user;
}

// False when either image is null; otherwise compares the PNG bytes.
bool sameImage(const std::shared_ptr<ui::Image>& a, const std::shared_ptr<ui::Image>& b) {
    return a && b && a->pngData() == b->pngData();
}

// Records each setCheck call with its flag and row, so a test can check what a cell asked for.
class RecordingSelect : public selectDelegate {
  public:
    void setCheck(bool flag, long row) override { calls.emplace_back(flag, row); }
    std::vector<std::pair<bool, long>> calls;
};

class OrgRowsTest : public ::testing::Test {
  protected:
    // Gives Image::named a resources folder to load checkbox and placeholder images from.
    void SetUp() override { ui::Image::setBundleRoot(orgtest::sourceRoot() / "resources"); }
    void TearDown() override { ui::Image::setBundleRoot(std::nullopt); }
    ui::test::Harness harness;
};

TEST_F(OrgRowsTest, MemberRowTexts) {
    struct Case {
        Text name, poz, gNM, biz, pic;
        std::string nameLine, groupLine;
        bool presenceShown;
    };
    // The table shows these rules: an empty poz still adds the two-space separator, while a
    // missing poz drops it. An absent gNM with a biz leaves a leading separator. Presence is shown
    // only when pic is non-empty.
    const Case cases[] = {
        {"김태호", "책임", "서버파트", "결제 서버", "a.jpg,10,20200101", "김태호  책임",
         "서버파트  결제 서버", true},
        {"김태호", std::nullopt, "서버파트", std::nullopt, "a.jpg,10,20200101", "김태호", "서버파트", true},
        {std::nullopt, "책임", std::nullopt, std::nullopt, std::nullopt, "", "", false},
        {"이아라", "", "서버파트", "", "", "이아라  ", "서버파트  ", false},
        {"이아라", "사원", std::nullopt, "인증", std::nullopt, "이아라  사원", "  인증", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameLine + "|" + c.groupLine);
        auto cell = std::make_shared<OrgUserCell>();
        // Every case uses sta 4, so the shown presence image is compared with presenceImage(4).
        cell->setData(member(c.name, c.poz, c.gNM, c.biz, c.pic, 4));
        EXPECT_EQ(cell->lblUserName->text(), c.nameLine);
        EXPECT_EQ(cell->lblGrpName->text(), c.groupLine);
        EXPECT_EQ(!cell->state->isHidden(), c.presenceShown);
        if (c.presenceShown) {
            EXPECT_TRUE(sameImage(cell->state->image(), _Utils::shared().presenceImage(4)));
        }
    }
}

TEST_F(OrgRowsTest, CheckLookFollowsTheItemAndTheMode) {
    struct Case {
        bool selectMode, checked;
        bool markShown, boxEnabled;
        const char* image;
        bool grey;
    };
    // Select mode alone decides whether the mark shows and the box is enabled. The checked state
    // alone decides the image and the grey background.
    const Case cases[] = {
        {false, false, false, false, "checkbox_unselected", false},
        {false, true, false, false, "checkbox_selected", true},
        {true, false, true, true, "checkbox_unselected", false},
        {true, true, true, true, "checkbox_selected", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selectMode) + std::to_string(c.checked));
        auto group = std::make_shared<RP_DptGrp_R>();
        group->setGNM("개발본부");
        group->setIsCheck(c.checked);
        auto dpt = std::make_shared<OrgDptCell>();
        dpt->isSelectMode = c.selectMode;
        dpt->setData(group);
        auto user = member("김태호", "책임", "서버파트", std::nullopt, std::nullopt);
        user->setIsCheck(c.checked);
        auto usr = std::make_shared<OrgUserCell>();
        usr->isSelectMode = c.selectMode;
        usr->setData(user);
        EXPECT_EQ(dpt->lblGrpName->text(), "개발본부");
        // The same expectations are applied to the department cell and to the member cell.
        for (auto [mark, box, background] :
             {std::tuple{dpt->checkImageView, dpt->checkBoxButton, dpt->backgroundColor()},
              std::tuple{usr->checkImageView, usr->checkBoxButton, usr->backgroundColor()}}) {
            EXPECT_EQ(!mark->isHidden(), c.markShown);
            EXPECT_EQ(box->isEnabled(), c.boxEnabled);
            EXPECT_TRUE(sameImage(mark->image(), ui::Image::named(c.image)));
            EXPECT_EQ(background == ui::Color::fromRGB255(238, 238, 238), c.grey);
        }
    }
}

// Both the box tap and onClickCheckBox report the opposite of isCheck together with the cell's
// row. The unchecked member on row 7 gives (true, 7), and the checked group on row 2 gives (false,
// 2).
TEST_F(OrgRowsTest, CheckBoxAsksTheScreenForTheOppositeAndTheRow) {
    auto screen = std::make_shared<RecordingSelect>();
    auto cell = std::make_shared<OrgUserCell>();
    cell->delegate = screen;
    cell->isSelectMode = true;
    cell->row = 7;
    cell->setData(member("김태호", "책임", "서버파트", std::nullopt, std::nullopt));
    cell->setFrame({{0, 0}, {390, 60}});
    harness.show(cell);
    ASSERT_TRUE(harness.tap(cell->checkBoxButton));
    auto group = std::make_shared<RP_DptGrp_R>();
    group->setIsCheck(true);
    auto dpt = std::make_shared<OrgDptCell>();
    dpt->delegate = screen;
    dpt->isSelectMode = true;
    dpt->row = 2;
    dpt->setData(group);
    dpt->onClickCheckBox();
    EXPECT_EQ(screen->calls, (std::vector<std::pair<bool, long>>{{true, 7}, {false, 2}}));
    // The row does not redraw itself; the screen reloads.
    EXPECT_FALSE(cell->__data->isCheck());
}

// The second setData has no pic, so it must replace the red image left from the first member with
// the placeholder and hide presence.
TEST_F(OrgRowsTest, ReusedRowOfAMemberWithoutPhotoShowsThePlaceholder) {
    auto cell = std::make_shared<OrgUserCell>();
    cell->setData(member("김태호", "책임", "서버파트", std::nullopt, "a.jpg,10,20200101"));
    cell->userImageView->setImage(ui::Image::filled(ui::Color::fromRGB255(200, 0, 0), {40, 40}));
    cell->setData(member("이아라", "사원", "서버파트", std::nullopt, std::nullopt));
    EXPECT_TRUE(sameImage(cell->userImageView->image(), ui::Image::named("profile_empty")));
    EXPECT_TRUE(cell->state->isHidden());
}

TEST_F(OrgRowsTest, EmployeeSearchRowTexts) {
    struct Case {
        Text name, poz, dept, biz;
        std::string nameLine, descLine;
    };
    // Name line: name, space, poz, space, with missing parts left out, so a missing poz leaves two
    // trailing spaces. Desc: an empty dept drops the separator, an empty biz keeps it, and a
    // missing biz leaves dept alone.
    const Case cases[] = {
        {"김태호", "책임", "Sales", "Retail", "김태호 책임 ", "Sales | Retail"},
        {"김태호", std::nullopt, "", "Retail", "김태호  ", "Retail"},
        {"김태호", "책임", "Sales", std::nullopt, "김태호 책임 ", "Sales"},
        {"김태호", "책임", "Sales", "", "김태호 책임 ", "Sales | "},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "  ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.descLine);
        auto cell = std::make_shared<EmpSearchUserCell>();
        // gNM is left empty here so that the dept set on the next line is the only department
        // text.
        auto user = member(c.name, c.poz, std::nullopt, c.biz, std::nullopt, 11);
        user->setDept(c.dept);
        cell->data = user;
        cell->configureCell();
        EXPECT_EQ(cell->name->text(), c.nameLine);
        EXPECT_EQ(cell->desc->text(), c.descLine);
        EXPECT_TRUE(sameImage(cell->state->image(), _Utils::shared().presenceImage(11)));
        EXPECT_TRUE(sameImage(cell->profile->image(), ui::Image::named("profile_empty")));
    }
    // Without data nothing changes.
    auto cell = std::make_shared<EmpSearchUserCell>();
    cell->name->setText("kept");
    cell->configureCell();
    EXPECT_EQ(cell->name->text(), "kept");
}

// A second configureCell with absent fields leaves the earlier labels in place; only the name is
// replaced.
TEST_F(OrgRowsTest, ItemRowKeepsLabelsOfAbsentFields) {
    auto cell = std::make_shared<EmpItemCell>();
    cell->__data = member("김태호", "책임", "서버파트", "결제", std::nullopt);
    cell->configureCell();
    cell->__data = member("이아라", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    cell->configureCell();
    EXPECT_EQ(cell->lblName->text(), "이아라");
    EXPECT_EQ(cell->lblGrp->text(), "서버파트");
    EXPECT_EQ(cell->lblpoz->text(), "책임");
    EXPECT_EQ(cell->lblbiz->text(), "결제");
}

// Ordering rules: groups compare by seq and come before members, and members compare by name. A
// missing name equals an empty one and sorts before "A".
TEST(OrgOrderTest, DepartmentsBySeqFirstThenMembersByNameStably) {
    auto group = [](int seq) {
        auto g = std::make_shared<RP_DptGrp_R>();
        g->setSeq(seq);
        return g;
    };
    auto named = [](Text name, const std::string& id) {
        auto u = std::make_shared<RP_DptUser_R>();
        u->setUNM(std::move(name));
        u->setUID(id);
        return u;
    };
    struct Case {
        std::shared_ptr<Model> a, b;
        int expected;
    };
    // "가" composed and decomposed are one name.
    const Case cases[] = {
        {group(1), group(2), -1},
        {group(2), group(1), 1},
        {group(3), group(3), 0},
        {group(-1), group(1), -1},
        {group(9), named("가", "x"), -1},
        {named("가", "x"), group(9), 1},
        {named("가", "x"), named("나", "y"), -1},
        {named("가", "x"), named("\xE1\x84\x80\xE1\x85\xA1", "y"), 0},
        {named(std::nullopt, "x"), named("", "y"), 0},
        {named(std::nullopt, "x"), named("A", "y"), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrgVC::compareOrgItems(c.a, c.b), c.expected);
    }
}

}  // namespace
