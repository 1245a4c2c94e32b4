// Ticking files for removal: default selection, per-file and per-group changes, filter, totals.
#include <QSignalSpy>

#include "AppFixtures.h"

namespace testing_support {
namespace {

using zwil::BrumoModel;
using zwil::DupGroup;
using zwil::FileEntry;

class ScanSelectionTest : public AppTest {
 protected:
  const DupGroup& shown(BrumoModel& model, std::size_t i) {
    return model.scanSession().result()->groups.at(i);
  }
  // The groups the filtered results tree shows, in order.
  static std::vector<DupGroup> shownGroups(BrumoModel& model) {
    std::vector<DupGroup> groups;
    const auto& tree = model.scanSession().shownResults();
    for (int row = 0; row < tree.rowCount(); ++row)
      groups.push_back(
          *model.scanSession().results().group(tree.mapToSource(tree.index(row, 0)).row()));
    return groups;
  }
};

TEST_F(ScanSelectionTest, DefaultSelectionTicksTheExtrasOfIdenticalGroupsOnly) {
  auto a1 = file("a1", "aa"), a2 = file("a2", "aa");
  auto b1 = file("b1", "bbb"), b2 = file("b2", "bbb");
  auto c1 = file("c1", "cccc"), c2 = file("c2", "cccc");
  auto s1 = file("s1.jpg", "s"), s2 = file("s2.jpg", "ss"), s3 = file("s3.jpg", "sss");
  auto model = showing(scanOf({group(1, a1, {a2}), group(2, b1, {b2}), group(3, c1, {c2}),
                               group(4, s1, {s2, s3}, DupGroup::Kind::similar)}));
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{a2.path, b2.path, c2.path}));
  EXPECT_EQ(model->scanSession().selectedBytes(), 2 + 3 + 4);

  // Filter 2 on this result shows the similar group; the total still counts every ticked file.
  model->scanSession().setFilter(zwil::GroupFilter::similar);
  ASSERT_EQ(shownGroups(*model).size(), 1u);
  EXPECT_EQ(shownGroups(*model)[0].id, 4);
  EXPECT_EQ(model->scanSession().selectedBytes(), 9);
}

TEST_F(ScanSelectionTest, FilterChoosesTheGroupsShownInResultOrder) {
  auto a1 = file("a1", "aa"), a2 = file("a2", "aa");
  auto s1 = file("s1.jpg", "s"), s2 = file("s2.jpg", "ss");
  auto b1 = file("b1", "bbb"), b2 = file("b2", "bbb");
  auto model = showing(scanOf({group(1, a1, {a2}), group(2, b1, {b2}),
                               group(3, s1, {s2}, DupGroup::Kind::similar)}));
  EXPECT_EQ(model->scanSession().filter(), zwil::GroupFilter::all);
  for (const FilterCase& c : kFilterCases) {
    model->scanSession().setFilter(c.filter);
    std::vector<int64_t> ids;
    for (const DupGroup& g : shownGroups(*model)) ids.push_back(g.id);
    EXPECT_EQ(ids, c.ids) << "filter " << static_cast<int>(c.filter);
  }
}

TEST_F(ScanSelectionTest, NoResultAndNoIdenticalGroupsSelectNothing) {
  auto model = makeModel();
  EXPECT_EQ(model->scanSession().selectedBytes(), 0);
  EXPECT_TRUE(shownGroups(*model).empty());

  auto s1 = file("s1.jpg", "s"), s2 = file("s2.jpg", "ss");
  model = showing(scanOf({group(1, s1, {s2}, DupGroup::Kind::similar)}));
  model->scanSession().setFilter(zwil::GroupFilter::identical);
  EXPECT_TRUE(model->scanSession().remove().empty());
  EXPECT_EQ(model->scanSession().selectedBytes(), 0);
  EXPECT_TRUE(shownGroups(*model).empty());
}

TEST_F(ScanSelectionTest, TickingOneByOneAlwaysLeavesOneCopy) {
  auto k = file("k", "pair"), x = file("x", "pair");
  auto model = showing(scanOf({group(1, k, {x})}));
  const DupGroup g = shown(*model, 0);

  model->scanSession().toggle(x, g);  // unticking is always allowed
  EXPECT_TRUE(model->scanSession().remove().empty());
  model->scanSession().toggle(k, g);  // the extra now stays
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{k.path}));
  EXPECT_EQ(answers.beeps, 0);

  QSignalSpy changes(&model->scanSession(), &zwil::ScanSession::removeChanged);
  model->scanSession().toggle(x, g);  // the last unticked copy: refused with the alert sound
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{k.path}));
  EXPECT_EQ(answers.beeps, 1);
  EXPECT_EQ(changes.count(), 0);

  model->scanSession().toggle(k, g);  // the keeper can be unticked too
  EXPECT_TRUE(model->scanSession().remove().empty());
}

TEST_F(ScanSelectionTest, AGroupOfFourRefusesTheFourthTick) {
  auto f1 = file("f1", "four"), f2 = file("f2", "four"), f3 = file("f3", "four"), f4 = file("f4", "four");
  auto model = showing(scanOf({group(1, f1, {f2, f3, f4})}));
  const DupGroup g = shown(*model, 0);
  ASSERT_EQ(model->scanSession().remove().size(), 3u);
  model->scanSession().toggle(f1, g);
  EXPECT_EQ(answers.beeps, 1);
  EXPECT_FALSE(model->scanSession().remove().contains(f1.path));
  for (const FileEntry& f : {f2, f3, f4}) {
    model->scanSession().toggle(f, g);
    EXPECT_FALSE(model->scanSession().remove().contains(f.path)) << f.path;
  }
  EXPECT_EQ(answers.beeps, 1);
}

TEST_F(ScanSelectionTest, GroupOperationsActOnTheOneGroupGiven) {
  auto k = file("k", "three"), x = file("x", "three"), y = file("y", "three");
  auto s1 = file("s1.jpg", "s"), s2 = file("s2.jpg", "ss"), s3 = file("s3.jpg", "sss");
  auto model = showing(scanOf({group(1, k, {x, y}), group(2, s1, {s2, s3}, DupGroup::Kind::similar)}));
  const DupGroup exact = shown(*model, 0), similar = shown(*model, 1);

  model->scanSession().keepOnly(y, exact);  // "Keep only this" on the second extra
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{k.path, x.path}));

  model->scanSession().selectAll(similar);  // "Select extras" on a similar group
  EXPECT_EQ(model->scanSession().remove(),
            (std::set<std::string>{k.path, x.path, s2.path, s3.path}));

  model->scanSession().selectAll(exact);  // back to the default of the group: keeper unticked
  EXPECT_EQ(model->scanSession().remove(),
            (std::set<std::string>{x.path, y.path, s2.path, s3.path}));

  model->scanSession().selectNone(similar);  // "Keep all"
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{x.path, y.path}));
  model->scanSession().selectNone(exact);
  EXPECT_TRUE(model->scanSession().remove().empty());
}

TEST_F(ScanSelectionTest, APathInTwoGroupsIsTickedInBothAndCountedTwice) {
  // A photo kept in an identical group and also a member of a similar group.
  auto p = file("p.jpg", "photo"), pCopy = file("p copy.jpg", "photo");
  auto q = file("q.jpg", "other photo");
  auto model = showing(scanOf({group(1, p, {pCopy}), group(2, q, {p}, DupGroup::Kind::similar)}));
  const DupGroup similar = shown(*model, 1);
  model->scanSession().toggle(p, similar);  // allowed: q stays
  EXPECT_TRUE(model->scanSession().remove().contains(p.path));
  // Ticked in the identical group too, whose copies are now all ticked.
  EXPECT_EQ(model->scanSession().remove(), (std::set<std::string>{p.path, pCopy.path}));
  EXPECT_EQ(model->scanSession().selectedBytes(), 5 + 5 + 5);
  // q is now the similar group's last unticked copy.
  model->scanSession().toggle(q, similar);
  EXPECT_EQ(answers.beeps, 1);
}

}  // namespace
}  // namespace testing_support
