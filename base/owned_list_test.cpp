/*
 * Tests of OwnedList that compare walks with expected values and count destructor runs in one
 * global counter. Fill appends heap records, which the list then owns, and Walk reads them back
 * through the list's own cursor. Tests that count destructions zero the counter just before the
 * step they measure, since records from earlier tests and loop passes also raise it as they die.
 */
#include "base/owned_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

int destroyed = 0;

struct Record {
  int value;
  ~Record() { ++destroyed; }
};

struct Shape {
  virtual ~Shape() = default;
};
struct Circle : Shape {
  ~Circle() override { ++destroyed; }
};

using RecordList = OwnedList<Record, ListOwnership::kPlainRecords>;

// Takes the list by plain reference because it moves the cursor: whatever position the cursor had
// is lost, and it ends past the tail.
std::vector<int> Walk(RecordList& list) {
  std::vector<int> values;
  list.Rewind();
  while (Record* record = list.Next()) values.push_back(record->value);
  return values;
}

void Fill(RecordList& list, std::initializer_list<int> values) {
  for (int value : values) list.Append(new Record{value});
}

TEST(OwnedList, AppendAtAndWalkFollowListOrder) {
  RecordList list;
  EXPECT_EQ(list.At(0), nullptr);
  // The cursor starts as none, so Next is valid even before the first Rewind.
  EXPECT_EQ(list.Next(), nullptr);
  Fill(list, {10, 20, 30});
  EXPECT_EQ(list.Append(nullptr), nullptr);
  ASSERT_EQ(list.count, 3u);
  EXPECT_EQ(list.At(0)->value, 10);
  EXPECT_EQ(list.At(2)->value, 30);
  EXPECT_EQ(list.At(3), nullptr);
  // NodeAt compares the index with count before stepping, so the largest index is refused at once.
  EXPECT_EQ(list.At(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(Walk(list), (std::vector<int>{10, 20, 30}));
  // Past the tail the walk stays at its end until the next Rewind.
  EXPECT_EQ(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  list.Rewind();
  EXPECT_EQ(list.Next()->value, 10);
}

TEST(OwnedList, SwapExchangesOnlyValidDistinctPositions) {
  struct Case {
    std::uint32_t i, j;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 2, {3, 2, 1}}, {2, 0, {3, 2, 1}}, {1, 1, {1, 2, 3}},
      {0, 3, {1, 2, 3}}, {3, 0, {1, 2, 3}}, {0xFFFFFFFFu, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    RecordList list;
    Fill(list, {1, 2, 3});
    list.Swap(c.i, c.j);
    EXPECT_EQ(Walk(list), c.expected) << c.i << "," << c.j;
  }
}

TEST(OwnedList, DeleteAllDestroysItemsByOwnershipAndEmptiesTheList) {
  destroyed = 0;
  RecordList records;
  Fill(records, {1, 2});
  // Puts the cursor on a node; otherwise it would already be none and the check below would not
  // show that DeleteAll clears it.
  records.Rewind();
  records.DeleteAll();
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(records.head == nullptr && records.tail == nullptr && records.cursor == nullptr);
  EXPECT_EQ(records.count, 0u);
  EXPECT_EQ(records.Next(), nullptr);
  Fill(records, {5});  // usable again after emptying
  EXPECT_EQ(Walk(records), std::vector<int>{5});
  records.DeleteAll();

  destroyed = 0;
  {
    // The items are held as Shape pointers, so the count reaches 2 only if deletion dispatches to
    // Circle's destructor.
    OwnedList<Shape, ListOwnership::kPolymorphic> shapes;
    shapes.Append(new Circle);
    shapes.Append(new Circle);
  }  // the destructor empties the list through the virtual destructor
  EXPECT_EQ(destroyed, 2);

  destroyed = 0;
  // These records live on the stack and die at the end of the test, after the counter is checked,
  // so a count of 0 means the list destroyed neither.
  Record kept[2] = {{1}, {2}};
  {
    OwnedList<Record, ListOwnership::kBorrowed> borrowed;
    borrowed.Append(&kept[0]);
    borrowed.Append(&kept[1]);
    borrowed.DeleteAll();
    EXPECT_EQ(borrowed.count, 0u);
  }
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(kept[1].value, 2);
}

struct DeleteCase {
  const char* label;
  int deleted;                 // value of the item to delete (0: one the list does not hold)
  int cursorAt;                // index the cursor stands on before the delete
  std::vector<int> remaining;  // list order afterwards
  std::vector<int> walkRest;   // what Next gives from the cursor afterwards
};

TEST(OwnedList, DeleteUnlinksOneItemAndKeepsTheListAndCursorWhole) {
  const DeleteCase cases[] = {
      {"head", 1, 0, {2, 3}, {2, 3}},
      {"middle under the cursor", 2, 1, {1, 3}, {3}},
      {"tail under the cursor", 3, 2, {1, 2}, {}},
      {"cursor past it", 1, 2, {2, 3}, {3}},
      {"not in the list", 0, 1, {1, 2, 3}, {2, 3}},
  };
  for (const DeleteCase& c : cases) {
    RecordList records;
    Fill(records, {1, 2, 3});
    // Delete searches by address, so this record is not found. It dies at the end of the pass,
    // after the counter is checked.
    Record stranger{0};
    Record* item = c.deleted == 0 ? &stranger : records.At(static_cast<uint32_t>(c.deleted - 1));
    records.Rewind();
    for (int step = 0; step < c.cursorAt; ++step) records.Next();
    destroyed = 0;
    EXPECT_EQ(records.Delete(item), c.deleted != 0) << c.label;
    EXPECT_EQ(destroyed, c.deleted != 0 ? 1 : 0) << c.label;
    // The rest must be read before Walk, which rewinds. Deleting 2 with the cursor at index 1
    // moves the cursor to 3, so the rest is {3} while the full walk gives {1, 3}.
    std::vector<int> rest;
    while (Record* record = records.Next()) rest.push_back(record->value);
    EXPECT_EQ(rest, c.walkRest) << c.label;
    EXPECT_EQ(Walk(records), c.remaining) << c.label;
    EXPECT_EQ(records.count, c.remaining.size()) << c.label;
    EXPECT_EQ(records.tail->item->value, c.remaining.back()) << c.label;
    records.Append(new Record{9});  // the tail is right: appending follows the last item
    EXPECT_EQ(Walk(records).back(), 9) << c.label;
  }

  RecordList single;
  Fill(single, {7});
  EXPECT_TRUE(single.Delete(single.At(0)));
  // Removing the only node must clear tail as well as head, or the next Append would link through
  // a freed node.
  EXPECT_TRUE(single.head == nullptr && single.tail == nullptr && single.count == 0u);
  EXPECT_FALSE(single.Delete(nullptr));
}

}  // namespace
}  // namespace engine
