/*
 * Tests the emoticon key pad inside a 320 by 230 panel at the foot of an 844-high screen, covering
 * group loading, the grid layout, taps reported to a delegate and the page indicator. The fixture
 * builds the pad, gives it a recording delegate, then shows it and lays it out. Two helpers read
 * state back: one counts the pages in the pager, and the other reads the five group buttons'
 * selection in the order feeling, thing, food, etcetra, animal.
 */
#include <gtest/gtest.h>

#include <set>

#include "chatroom/older/ImotiKeyPad.h"
#include "chatroom/older/ImotiKeyPadDelegate.h"
#include "core/EmoticonNames.h"
#include "tests/support/Harness.h"
#include "ui/layout/CustomPageControl.h"

namespace {

// Stores every tag the pad reports and counts back-key presses, so tests can check exactly what
// reached the delegate.
class Recorder : public ImotiKeyPadDelegate {
  public:
    void onInputImoti(const std::string& tag) override { tags.push_back(tag); }
    void onInputBackKey() override { ++backs; }
    std::vector<std::string> tags;
    int backs = 0;
};

class ImotiKeyPadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pad = std::make_shared<ImotiKeyPad>(ui::Rect{0, 0, 320, 230});
        pad->delegate = recorder;
        harness.show(pad);
        // Sets y to 844 - 230 = 614, so the pad's bottom edge lies on the foot of the 844-high
        // screen.
        pad->setFrame({0, 844 - 230, 320, 230});
        harness.layout();
    }
    // Counts only subviews that are ImotiPage, so any other views the pager holds are not counted
    // as pages.
    std::size_t pagesInPager() const {
        std::size_t n = 0;
        for (const auto& view : pad->imotiPager->subviews())
            n += std::dynamic_pointer_cast<ImotiKeyPad::ImotiPage>(view) != nullptr;
        return n;
    }
    // The order here is the one GroupCase::selected indexes into: 0 feeling, 1 thing, 2 food, 3
    // etcetra, 4 animal.
    std::vector<bool> selection() const {
        return {pad->feelingButton->isSelected(), pad->thingButton->isSelected(),
                pad->foodButton->isSelected(), pad->etcetraButton->isSelected(),
                pad->animalButton->isSelected()};
    }

    ui::test::Harness harness;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<ImotiKeyPad> pad;
};

TEST_F(ImotiKeyPadTest, OpensOnTheFeelingGroup) {
    EXPECT_EQ(pad->datas.size(), 30u);
    EXPECT_EQ(pad->pages.size(), 3u);
    EXPECT_EQ(pagesInPager(), 3u);
    EXPECT_EQ(pad->imotiPageControl->numberOfPages(), 3);
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(pad->datas[0]->imotiTag, "/ㅋㅋ/");
    EXPECT_EQ(pad->datas[0]->fileName, "emoticon_01.png");
}

// Cells are 65 wide and 50 high, starting at y 7. Index 13 lies in row 13/5 = 2 and column 3,
// which gives x 195 and y 7 + 100 = 107. Page 0 holds only 14 emoticons because the back key takes
// its fifteenth place, so index 14 starts page 1 at 0,7.
TEST_F(ImotiKeyPadTest, ButtonsLieInRowsOfFiveOnPagesOfFourteen) {
    auto& fourteenth = *pad->datas[13]->imotiButton;
    EXPECT_EQ(fourteenth.frame(), (ui::Rect{195, 107, 60, 36}));
    EXPECT_EQ(fourteenth.superview(), pad->pages[0]);
    auto& fifteenth = *pad->datas[14]->imotiButton;
    EXPECT_EQ(fifteenth.frame(), (ui::Rect{0, 7, 60, 36}));
    EXPECT_EQ(fifteenth.superview(), pad->pages[1]);
    // The back key takes the fifth place of the third row.
    EXPECT_EQ(pad->pages[0]->backButton->frame(), (ui::Rect{260, 107, 60, 36}));
    EXPECT_EQ(pad->pages[1]->frame(), (ui::Rect{320, 0, 320, 150}));
    EXPECT_EQ(pad->imotiPageControl->frame(), (ui::Rect{0, 0, 320, 30}));
    EXPECT_EQ(pad->imotiPager->frame(), (ui::Rect{0, 30, 320, 200}));
    EXPECT_EQ(pad->imotiGroup->frame(), (ui::Rect{0, 180, 320, 50}));
    // Three pages of 320 give a content width of 960.
    EXPECT_EQ(pad->imotiPager->contentSize(), (ui::Size{960, 150}));
}

// open loads one group. count and pages are the emoticon and page totals expected, and selected is
// the index of the button that should be on.
struct GroupCase {
    std::function<void(ImotiKeyPad&)> open;
    std::size_t count;
    std::size_t pages;
    std::size_t selected;
};

TEST_F(ImotiKeyPadTest, EveryGroupFillsItsPages) {
    // Pages are the count divided by 14, rounded up: 24 gives 2 and 30 gives 3. Feeling comes last
    // so the pad ends in the state it opened in.
    const std::vector<GroupCase> cases{{&ImotiKeyPad::loadThing, 24, 2, 1},
                                       {&ImotiKeyPad::loadFood, 27, 2, 2},
                                       {&ImotiKeyPad::loadEtcetra, 23, 2, 3},
                                       {&ImotiKeyPad::loadAnimal, 20, 2, 4},
                                       {&ImotiKeyPad::loadFeeling, 30, 3, 0}};
    for (const auto& c : cases) {
        c.open(*pad);
        EXPECT_EQ(pad->datas.size(), c.count);
        EXPECT_EQ(pad->pages.size(), c.pages);
        EXPECT_EQ(pagesInPager(), c.pages);
        std::vector<bool> expected(5, false);
        expected[c.selected] = true;
        EXPECT_EQ(selection(), expected);
    }
}

TEST_F(ImotiKeyPadTest, GroupButtonsOpenTheirGroup) {
    EXPECT_TRUE(harness.tap(pad->foodButton));
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(pagesInPager(), 2u);
    EXPECT_EQ(pad->datas[0]->imotiTag, "/밥/");
}

// The five groups hold 30 + 24 + 27 + 23 + 20 = 124 entries. The multiset makes any duplicate show
// as a count above 1.
TEST_F(ImotiKeyPadTest, TheGroupsHoldEveryBasicEmoticonOnce) {
    std::multiset<int> all;
    for (auto group : {ImotiKeyPad::Group::feeling, ImotiKeyPad::Group::thing, ImotiKeyPad::Group::food,
                       ImotiKeyPad::Group::etcetra, ImotiKeyPad::Group::animal})
        for (int n : ImotiKeyPad::members(group))
            all.insert(n);
    ASSERT_EQ(all.size(), 124u);
    for (int n = 1; n <= 124; ++n)
        EXPECT_EQ(all.count(n), 1u) << n;
    // The monkey is offered under the name table's name.
    pad->loadAnimal();
    // The eighth animal entry uses file 108 but takes its tag from the name table.
    EXPECT_EQ(pad->datas[7]->imotiTag, "/윈숭/");
    EXPECT_EQ(pad->datas[7]->fileName, "emoticon_108.png");
}

TEST_F(ImotiKeyPadTest, TapsReportTokensAndTheBackKey) {
    EXPECT_TRUE(harness.tap(pad->datas[0]->imotiButton));
    EXPECT_EQ(recorder->tags, std::vector<std::string>{"/ㅋㅋ/"});
    // An offset of 640 brings the third page into view, so its back button can be reached by a
    // tap.
    pad->imotiPager->setContentOffset({640, 0});
    harness.layout();
    EXPECT_TRUE(harness.tap(pad->pages[2]->backButton));
    EXPECT_EQ(recorder->backs, 1);
    // Without a delegate nothing is reported.
    recorder.reset();
    pad->inputBackKey();
    pad->inputImoti(*pad->datas[0]->imotiButton);
}

// An offset of 480 is 1.5 pages and shows page 2; 128 is 0.4 pages and shows page 0. The indicator
// follows the nearest page, and a half rounds up.
TEST_F(ImotiKeyPadTest, IndicatorFollowsTheNearestPage) {
    pad->imotiPager->setContentOffset({320 * 1.5, 0});
    EXPECT_EQ(pad->imotiPageControl->currentPage(), 2);
    pad->imotiPager->setContentOffset({320 * 0.4, 0});
    EXPECT_EQ(pad->imotiPageControl->currentPage(), 0);
}

}  // namespace
