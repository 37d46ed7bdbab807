/*
 * Helpers for organisation-tree tests: builders for group and user models and row lists, a host
 * screen that stretches a list over its screen layout, a list subclass that records its hooks, and
 * a gtest fixture template. The fixture's SetUp points bundle and image lookups at the resources
 * folder under sourceRoot and initialises common state. It then shows a host holding a freshly
 * built List and settles the harness. TearDown releases list, host and app, then clears both
 * roots. showRows fills and lays out the table, and cellAt and rowPoint read cells from it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "entity/models/OrganisationModels.h"
#include "frameworks/quenbylib/CommonFunc.h"
#include "organisation/tree/BuddyListBaseLayout.h"
#include "platform/foundation/Bundle.h"
#include "platform/render/Image.h"
#include "tests/app/ui/support/AppFixture.h"
#include "ui/base/BaseViewController.h"

namespace treetest {

// A non-empty KAVRO_SOURCE_DIR wins. Otherwise the four parent_path calls strip the file name plus
// the organisation_tree, app and tests folders from this header's __FILE__ path, which gives the
// folder above tests only when __FILE__ holds that full path.
inline std::filesystem::path sourceRoot() {
    if (const char* source = std::getenv("KAVRO_SOURCE_DIR"); source && *source)
        return source;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// Builds a group model from the given id, name, seq and rgID. Every group made here gets type 2.
inline std::shared_ptr<RP_DptGrp_R> group(std::int32_t id, const std::string& name, std::int32_t seq = 0,
                                          std::int32_t rgID = 0) {
    auto g = std::make_shared<RP_DptGrp_R>();
    g->setGID(id);
    g->setGNM(name);
    g->setGTY(2);
    g->setSeq(seq);
    g->setRgID(rgID);
    return g;
}

// Both ids are optional, so tests can build users with no id at all. ruID stays empty unless it is
// passed, and every user made here gets type 1.
inline std::shared_ptr<RP_DptUser_R> user(const std::optional<std::string>& uID, const std::string& name,
                                          std::int32_t seq = 0, const std::optional<std::string>& ruID = {}) {
    auto u = std::make_shared<RP_DptUser_R>();
    u->setUID(uID);
    u->setRuID(ruID);
    u->setUNM(name);
    u->setSeq(seq);
    u->setUTY(1);
    return u;
}

// Wraps the entries into a shared ListRows in the order given, ready to assign to dataList.
inline ListRowsPtr rows(std::initializer_list<std::any> entries) {
    return std::make_shared<ListRows>(entries);
}

// The screen a list lives in: it fills the screen layout.
class TreeHost : public BaseViewController {
  public:
    // The match-parent params are added before the subview, so the list takes the full size of the
    // screen layout.
    void place(const std::shared_ptr<UIRelativeLayout>& list) {
        screenLayout->addMatchParentParams()->baseView = list;
        screenLayout->addSubview(list);
    }
};

// The base with its hooks recorded instead of acted on.
class RecordingTree : public BuddyListBaseLayout {
  public:
    using BuddyListBaseLayout::BuddyListBaseLayout;
    // Only counts calls and fetches nothing, so the list holds just the data a test assigns.
    void queryData() override { ++queries; }
    void reportCheckedCounts(const CheckedCounts& counts) override { reported.push_back(counts); }
    // Records the user and then still runs the base handling, so the list's own reaction to the
    // check happens as usual.
    void onUserCheckChanged(const std::shared_ptr<RP_DptUser_R>& u) override {
        userChanges.push_back(u);
        BuddyListBaseLayout::onUserCheckChanged(u);
    }
    // Records the group and then still runs the base handling.
    void onGroupCheckChanged(const std::shared_ptr<RP_DptGrp_R>& g) override {
        groupChanges.push_back(g);
        BuddyListBaseLayout::onGroupCheckChanged(g);
    }
    // Only records the user, so no profile screen is presented during the test.
    void openProfile(const std::shared_ptr<RP_DptUser_R>& u) override { profiles.push_back(u); }

    int queries = 0;
    std::vector<CheckedCounts> reported;
    std::vector<std::shared_ptr<RP_DptUser_R>> userChanges;
    std::vector<std::shared_ptr<RP_DptGrp_R>> groupChanges;
    std::vector<std::shared_ptr<RP_DptUser_R>> profiles;
};

// A list in a screen of the phone's window, with the application's texts and pictures.
template <class List>
class LocalTreeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::Bundle::main().setBundlePath(sourceRoot() / "resources");
        ui::Image::setBundleRoot(sourceRoot() / "resources");
        CommonFunc::initCommon("com.example.kavro6");
        app = std::make_unique<uitest::AppFixture>();
        host = std::make_shared<TreeHost>();
        // Built with an empty rect; its size comes from the host's match-parent params once it is
        // placed and shown.
        list = std::make_shared<List>(ui::Rect{});
        host->place(list);
        app->harness.show(host);
        app->harness.settle();
    }
    // Releases objects in reverse order of creation. Clearing the bundle and image roots last
    // keeps later tests from inheriting this resources path.
    void TearDown() override {
        list.reset();
        host.reset();
        app.reset();
        ui::Bundle::main().setBundlePath(std::nullopt);
        ui::Image::setBundleRoot(std::nullopt);
    }

    // Shows these rows and lays the table out.
    void showRows(const ListRowsPtr& entries) {
        // Replaces the data, reloads, settles pending harness work and then forces layout, so
        // cells exist when cellAt asks for them.
        list->dataList = entries;
        list->overScrollTableView->reloadData();
        app->harness.settle();
        list->overScrollTableView->layoutIfNeeded();
    }
    std::shared_ptr<ui::TableViewCell> cellAt(long row) {
        list->overScrollTableView->layoutIfNeeded();
        return list->overScrollTableView->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    }
    // A point of a row in the window: x from the row's left edge, halfway down.
    ui::Point rowPoint(long row, double x) {
        auto cell = cellAt(row);
        EXPECT_TRUE(cell);
        // Uses y 30 as the point halfway down the row. A missing cell fails the expectation and
        // returns a default point instead of dereferencing null.
        return cell ? cell->convertPointTo({x, 30}, nullptr) : ui::Point{};
    }
    bool showsText(const std::string& text) { return static_cast<bool>(app->harness.findByText(text)); }

    std::unique_ptr<uitest::AppFixture> app;
    std::shared_ptr<TreeHost> host;
    std::shared_ptr<List> list;
};

}  // namespace treetest
