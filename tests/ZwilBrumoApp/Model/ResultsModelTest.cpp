// The shown result as a tree of groups and files: its shape, its roles, ticks through check
// states, and the change signals views rely on.
#include <QSignalSpy>

#include "AppFixtures.h"

namespace testing_support {
namespace {

using zwil::BrumoModel;
using zwil::DupGroup;
using zwil::ResultsModel;

class ResultsModelTest : public AppTest {
 protected:
  static QModelIndex fileAt(const ResultsModel& tree, int group, int file) {
    return tree.index(file, 0, tree.index(group, 0));
  }
  static Qt::CheckState checkOf(const QModelIndex& index) {
    return static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
  }
};

TEST_F(ResultsModelTest, GroupsAreRowsWithTheirFilesBelowKeeperFirst) {
  auto a1 = file("a1", "aa"), a2 = file("a2", "aa"), a3 = file("a3", "aa");
  auto s1 = file("s1.jpg", "s"), s2 = file("s2.jpg", "sss");
  auto model =
      showing(scanOf({group(1, a1, {a2, a3}), group(2, s1, {s2}, DupGroup::Kind::similar)}));
  const ResultsModel& tree = model->scanSession().results();
  ASSERT_EQ(tree.rowCount(), 2);
  EXPECT_EQ(tree.rowCount(tree.index(0, 0)), 3);
  EXPECT_EQ(tree.rowCount(tree.index(1, 0)), 2);
  EXPECT_EQ(tree.rowCount(fileAt(tree, 0, 0)), 0);
  EXPECT_FALSE(tree.index(2, 0).isValid());
  EXPECT_FALSE(tree.index(3, 0, tree.index(0, 0)).isValid());
  EXPECT_EQ(tree.parent(fileAt(tree, 1, 1)), tree.index(1, 0));
  EXPECT_FALSE(tree.parent(tree.index(1, 0)).isValid());

  const struct {
    int group, file;
    std::string path;
    qlonglong bytes;
    Qt::CheckState check;
  } files[] = {{0, 0, a1.path, 2, Qt::Unchecked},
               {0, 1, a2.path, 2, Qt::Checked},
               {0, 2, a3.path, 2, Qt::Checked},
               {1, 0, s1.path, 1, Qt::Unchecked},
               {1, 1, s2.path, 3, Qt::Unchecked}};
  for (const auto& f : files) {
    const QModelIndex at = fileAt(tree, f.group, f.file);
    EXPECT_EQ(at.data().toString().toStdString(), f.path);
    EXPECT_EQ(at.data(ResultsModel::bytesRole).toLongLong(), f.bytes) << f.path;
    EXPECT_EQ(checkOf(at), f.check) << f.path;
    EXPECT_TRUE(tree.flags(at) & Qt::ItemIsUserCheckable);
  }
  EXPECT_EQ(tree.index(0, 0).data(ResultsModel::bytesRole).toLongLong(), 4);
  EXPECT_EQ(tree.index(1, 0).data(ResultsModel::kindRole).toInt(),
            static_cast<int>(DupGroup::Kind::similar));
  EXPECT_EQ(tree.index(1, 0).data(ResultsModel::groupIdRole).toLongLong(), 2);
  EXPECT_FALSE(tree.index(0, 0).data(Qt::CheckStateRole).isValid());
}

TEST_F(ResultsModelTest, ATickChangesThatFilesRowsAloneAndKeepsTheLastCopy) {
  auto k = file("k", "pair"), x = file("x", "pair");
  auto m = file("m", "more!"), y = file("y", "more!");
  auto model = showing(scanOf({group(1, k, {x}), group(2, m, {y})}));
  ResultsModel& tree = model->scanSession().results();
  QSignalSpy changed(&tree, &ResultsModel::dataChanged);
  QSignalSpy reset(&tree, &ResultsModel::modelReset);

  EXPECT_TRUE(tree.setData(fileAt(tree, 0, 1), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(model->scanSession().remove().contains(x.path));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), fileAt(tree, 0, 1));
  EXPECT_EQ(model->scanSession().selectedBytes(), 5);

  // Ticking the keeper too is allowed while the other copy stays; the last copy is not.
  EXPECT_TRUE(tree.setData(fileAt(tree, 0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_FALSE(tree.setData(fileAt(tree, 0, 1), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(checkOf(fileAt(tree, 0, 1)), Qt::Unchecked);
  EXPECT_EQ(changed.count(), 2);
  // The same state again changes nothing.
  EXPECT_TRUE(tree.setData(fileAt(tree, 0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(changed.count(), 2);
  // A group row has no tick.
  EXPECT_FALSE(tree.setData(tree.index(1, 0), Qt::Checked, Qt::CheckStateRole));

  // A whole new selection is one change over every group row, for the ticks below them; its
  // rows stay. A new result resets the tree.
  changed.clear();
  model->scanSession().resetSelection(*model->scanSession().result());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), tree.index(0, 0));
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), tree.index(1, 0));
  EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{Qt::CheckStateRole});
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(checkOf(fileAt(tree, 0, 1)), Qt::Checked);
  model->scanSession().newScan();
  EXPECT_GE(reset.count(), 1);
  EXPECT_EQ(tree.rowCount(), 0);
}

TEST_F(ResultsModelTest, TheFilterShowsGroupsByKindWithAllTheirFiles) {
  auto a1 = file("a1", "aa"), a2 = file("a2", "aa");
  auto s1 = file("s1.jpg", "s"), s2 = file("s2.jpg", "ss"), s3 = file("s3.jpg", "sss");
  auto model =
      showing(scanOf({group(1, a1, {a2}), group(2, s1, {s2, s3}, DupGroup::Kind::similar)}));
  const auto& shown = model->scanSession().shownResults();
  const struct {
    zwil::GroupFilter filter;
    std::vector<int> files;  // per shown group
  } cases[] = {{zwil::GroupFilter::all, {2, 3}},
               {zwil::GroupFilter::identical, {2}},
               {zwil::GroupFilter::similar, {3}},
               {zwil::GroupFilter::all, {2, 3}}};
  for (const auto& c : cases) {
    // One new layout per change: a removal or insertion per run of rows costs a view that
    // follows them thousands of passes over a large result whose kinds alternate.
    QSignalSpy layouts(&shown, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&shown, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&shown, &QAbstractItemModel::rowsInserted);
    const int changes = c.filter == shown.filter() ? 0 : 1;
    model->scanSession().setFilter(c.filter);
    EXPECT_EQ(layouts.count(), changes);
    EXPECT_EQ(removed.count() + inserted.count(), 0);
    EXPECT_EQ(shown.filter(), c.filter);
    std::vector<int> files;
    for (int row = 0; row < shown.rowCount(); ++row)
      files.push_back(shown.rowCount(shown.index(row, 0)));
    EXPECT_EQ(files, c.files) << static_cast<int>(c.filter);
  }
}

}  // namespace
}  // namespace testing_support
