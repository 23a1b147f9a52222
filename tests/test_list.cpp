/*
 * Checks a doubly linked list that stores pointers to caller-owned data and may be changed by the
 * body of a walk over it. Many tests link the ints 1..n of a vector, act on the list, then read
 * the chain back as values while checking the links, tail and count. A walk opens a level for its
 * duration; an element deleted under it leaves the chain at once but stays in memory until the
 * walks standing on it are done. When the last level closes, no walk state may remain. The sorting
 * tests use ids to show that equal keys keep their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/list.h"

namespace {

// A list of ints 1..n held in a stable vector; the list points into it.
struct int_list {
  std::vector<int> values;
  list l;
  // Fills the vector completely before the first address is taken, since a growing vector moves
  // its ints and would leave the list with dangling pointers.
  explicit int_list(int n) {
    list_init(&l);
    for (int i = 1; i <= n; i++) values.push_back(i);
    for (int& v : values) list_app(&l, &v);
  }
  ~int_list() { list_free(&l); }
  // Maps value v to slot v - 1, so at(1) is the first int; it accepts 1..n only. The address
  // outlives the element's deletion, so it can still serve as a lookup key afterwards.
  int* at(int value) { return &values[value - 1]; }
};

int value_of(void* data) { return *static_cast<int*>(data); }

// The data from head to tail; also checks that the backward links, `last`
// and `count` agree with the forward chain.
std::vector<int> contents(const list& l) {
  std::vector<int> forward;
  const list_element* prev = nullptr;
  for (const list_element* e = l.first; e; e = e->next) {
    EXPECT_EQ(e->prev, prev);
    forward.push_back(*static_cast<int*>(e->data));
    prev = e;
  }
  EXPECT_EQ(l.last, prev);
  EXPECT_EQ(l.count, static_cast<int>(forward.size()));
  return forward;
}

// Level is the index of the innermost open walk, so -1 means none; the per-level arrays must then
// be null as well.
void expect_no_walk(const list& l) {
  EXPECT_EQ(l.level, -1);
  EXPECT_EQ(l.current, nullptr);
  EXPECT_EQ(l.fix, nullptr);
  EXPECT_EQ(l.removed, nullptr);
}

using ints = std::vector<int>;

}  // namespace

TEST(List, AppendInsertAndLookups) {
  int_list t(3);
  int extra[4] = {10, 20, 30, 40};
  EXPECT_EQ(list_ins(&t.l, t.at(1), &extra[0]), 0);  // before the head
  EXPECT_EQ(list_ins(&t.l, t.at(3), &extra[1]), 0);  // before the tail
  EXPECT_EQ(list_ins(&t.l, nullptr, &extra[2]), 0);  // null before-data appends
  int absent = 99;
  EXPECT_EQ(list_ins(&t.l, &absent, &extra[3]), 1);  // not in the list: unchanged
  EXPECT_EQ(list_ins(&t.l, t.at(1), nullptr), 1);
  EXPECT_EQ(list_app(&t.l, nullptr), 1);
  EXPECT_EQ(contents(t.l), (ints{10, 1, 2, 20, 3, 30}));

  // Elements are found by the address of their data, not by its value, and the neighbour's data
  // pointer comes back. Null stands for both no neighbour and data not found.
  EXPECT_EQ(list_next(&t.l, t.at(2)), &extra[1]);
  EXPECT_EQ(list_prev(&t.l, t.at(2)), t.at(1));
  EXPECT_EQ(list_next(&t.l, &extra[2]), nullptr);  // last
  EXPECT_EQ(list_prev(&t.l, &extra[0]), nullptr);  // first
  EXPECT_EQ(list_next(&t.l, &absent), nullptr);
  EXPECT_EQ(list_prev(&t.l, &absent), nullptr);
  EXPECT_EQ(list_element_from_data(&t.l, &absent), nullptr);
  EXPECT_EQ(list_element_from_data(&t.l, nullptr), nullptr);
  EXPECT_EQ(list_element_from_data(&t.l, t.at(3))->data, t.at(3));
}

TEST(List, InsertIntoEmptyListAppends) {
  list l;
  list_init(&l);
  int a = 7, b = 8;
  EXPECT_EQ(list_ins(&l, &b, &a), 0);  // empty: appends whatever the before-data
  EXPECT_EQ(contents(l), (ints{7}));
  list_free(&l);
}

TEST(List, DeleteUnlinksHeadMiddleTailAndOnly) {
  struct del_case {
    int n;
    std::vector<int> deleted;
    std::vector<int> left;
  };
  const del_case cases[] = {
      {4, {1}, {2, 3, 4}},
      {4, {4}, {1, 2, 3}},
      {4, {2, 3}, {1, 4}},
      {1, {1}, {}},
      {3, {3, 1, 2}, {}},
  };
  for (const del_case& c : cases) {
    int_list t(c.n);
    for (int d : c.deleted) EXPECT_EQ(list_del(&t.l, t.at(d)), 0);
    EXPECT_EQ(contents(t.l), c.left);
    EXPECT_EQ(t.l.first == nullptr, c.left.empty());
    int absent = 99;
    EXPECT_EQ(list_del(&t.l, &absent), 1);
    EXPECT_EQ(list_del(&t.l, t.at(c.deleted[0])), 1);  // already gone
  }
}

// Calls with a status give 1 and those returning a pointer give null, except list_and_data_free,
// where no list means nothing to release and 0. For the void calls the check is that they return
// at all.
TEST(List, NullListGivesFailureValues) {
  int a = 1;
  EXPECT_EQ(list_app(nullptr, &a), 1);
  EXPECT_EQ(list_ins(nullptr, nullptr, &a), 1);
  EXPECT_EQ(list_del(nullptr, &a), 1);
  EXPECT_EQ(list_element_from_data(nullptr, &a), nullptr);
  EXPECT_EQ(list_next(nullptr, &a), nullptr);
  EXPECT_EQ(list_prev(nullptr, &a), nullptr);
  EXPECT_EQ(list_higher_level(nullptr), 1);
  EXPECT_EQ(list_and_data_free(nullptr, std::free), 0);
  list_free(nullptr);
  list_lower_level(nullptr);
  list_sort(nullptr, nullptr);
  list_walk(nullptr, [](void*) { ADD_FAILURE(); });
}

TEST(List, FreeEmptiesTheListForReuse) {
  int_list t(3);
  list_del(&t.l, t.at(2));  // unlinked outside a walk: released by list_free
  list_free(&t.l);
  EXPECT_EQ(t.l.first, nullptr);
  EXPECT_EQ(t.l.last, nullptr);
  EXPECT_EQ(t.l.count, 0);
  expect_no_walk(t.l);
  EXPECT_EQ(list_app(&t.l, t.at(3)), 0);
  EXPECT_EQ(contents(t.l), (ints{3}));
}

TEST(List, WalkOverEmptyListOpensNoLevel) {
  list l;
  list_init(&l);
  EXPECT_EQ(list_higher_level(&l), 1);
  EXPECT_EQ(l.level, -1);
  list_walk(&l, [](void*) { ADD_FAILURE(); });
  expect_no_walk(l);
}

// Walks with a body that changes the list: what the walk visits and what is
// left. Every case also runs under the sanitizers, where a released element
// reached again or one never released fails the test.
TEST(List, WalkWhileTheBodyChangesTheList) {
  struct walk_case {
    const char* name;
    int n;
    // 0 matches no element, because the values start at 1.
    int at;                    // the body acts when it stands on this value
    std::vector<int> deletes;  // values deleted there, in order
    std::vector<int> visited;
    std::vector<int> left;
  };
  // Standing on 2 and deleting 2 and 3 must lead to 4, not to the unlinked 3. Deleting 1 from 3
  // changes what is left but not what was visited, as the walk has already passed it.
  const walk_case cases[] = {
      {"nothing deleted", 3, 0, {}, {1, 2, 3}, {1, 2, 3}},
      {"current deleted", 4, 2, {2}, {1, 2, 3, 4}, {1, 3, 4}},
      {"current and successor", 5, 2, {2, 3}, {1, 2, 4, 5}, {1, 4, 5}},
      {"successor first, then current", 5, 2, {3, 2}, {1, 2, 4, 5}, {1, 4, 5}},
      {"current and the next two", 5, 2, {2, 3, 4}, {1, 2, 5}, {1, 5}},
      {"current and the rest", 4, 2, {2, 3, 4}, {1, 2}, {1}},
      {"last deleted", 3, 3, {3}, {1, 2, 3}, {1, 2}},
      {"one ahead", 4, 1, {3}, {1, 2, 4}, {1, 2, 4}},
      {"one behind", 4, 3, {1}, {1, 2, 3, 4}, {2, 3, 4}},
  };
  for (const walk_case& c : cases) {
    SCOPED_TRACE(c.name);
    int_list t(c.n);
    std::vector<int> visited;
    list_walk(&t.l, [&](void* data) {
      visited.push_back(value_of(data));
      if (value_of(data) != c.at) return;
      for (int d : c.deletes) EXPECT_EQ(list_del(&t.l, t.at(d)), 0);
    });
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(contents(t.l), c.left);
    expect_no_walk(t.l);
  }
}

TEST(List, DeletingEveryElementUnderTheWalkEmptiesTheList) {
  int_list t(4);
  std::vector<int> visited;
  list_walk(&t.l, [&](void* data) {
    visited.push_back(value_of(data));
    list_del(&t.l, data);
  });
  EXPECT_EQ(visited, (ints{1, 2, 3, 4}));
  EXPECT_EQ(contents(t.l), ints{});
  EXPECT_EQ(t.l.first, nullptr);
  expect_no_walk(t.l);  // the last element, still pending, is released too
}

// The walk follows the live chain, not a tail noted at its start: 9 appended at 2 is still ahead
// and gets visited, while 8 lands behind the current element and is only seen in the final
// contents.
TEST(List, AppendedElementIsVisitedInsertedBeforeCurrentIsNot) {
  int_list t(3);
  int appended = 9, inserted = 8;
  std::vector<int> visited;
  list_walk(&t.l, [&](void* data) {
    visited.push_back(value_of(data));
    if (value_of(data) != 2) return;
    list_app(&t.l, &appended);
    list_ins(&t.l, data, &inserted);
  });
  EXPECT_EQ(visited, (ints{1, 2, 3, 9}));
  EXPECT_EQ(contents(t.l), (ints{1, 8, 2, 3, 9}));
}

TEST(List, NestedWalksOnTheDeletedElementBothRecordIt) {
  int_list t(4);
  // Fetched before the walk, because a lookup by data no longer finds the element once it is
  // deleted.
  list_element* two = list_element_from_data(&t.l, t.at(2));
  std::vector<int> outer, inner;
  list_walk(&t.l, [&](void* data) {
    outer.push_back(value_of(data));
    if (value_of(data) != 2) return;
    list_walk(&t.l, [&](void* d) {
      inner.push_back(value_of(d));
      if (value_of(d) != 2) return;
      list_del(&t.l, d);
      EXPECT_EQ(t.l.level, 1);
      // Both walks stand on the deleted element, so each level records it in its own slot: 0 for
      // the outer walk, 1 for the inner one.
      EXPECT_EQ(t.l.fix[0], two);
      EXPECT_EQ(t.l.fix[1], two);
    });
    EXPECT_EQ(t.l.level, 0);
    EXPECT_EQ(t.l.current[0], two);  // the outer walk still stands on it
  });
  EXPECT_EQ(inner, (ints{1, 2, 3, 4}));
  EXPECT_EQ(outer, (ints{1, 2, 3, 4}));
  EXPECT_EQ(contents(t.l), (ints{1, 3, 4}));
  expect_no_walk(t.l);
}

TEST(List, OuterWalkStepsThroughElementsDeletedByAnInnerWalk) {
  // The outer body deletes its current element 1; the inner walk then
  // deletes 2, the element 1 still points to, and steps on. The outer walk
  // must step from 1 past 2 (still valid memory, not visited) to 3.
  int_list t(4);
  std::vector<int> outer;
  list_walk(&t.l, [&](void* data) {
    outer.push_back(value_of(data));
    if (value_of(data) != 1) return;
    list_del(&t.l, data);
    list_walk(&t.l, [&](void* d) {
      if (value_of(d) == 2) list_del(&t.l, d);
    });
  });
  EXPECT_EQ(outer, (ints{1, 3, 4}));
  EXPECT_EQ(contents(t.l), (ints{3, 4}));
  expect_no_walk(t.l);
}

// A body returning bool ends the walk with false. Here it ends on the deleted 2 without stepping
// off it, so closing the level has to release the element.
TEST(List, WalkStoppedEarlyReleasesItsPendingElement) {
  int_list t(3);
  std::vector<int> visited;
  list_walk(&t.l, [&](void* data) {
    visited.push_back(value_of(data));
    if (value_of(data) != 2) return true;
    list_del(&t.l, data);
    return false;
  });
  EXPECT_EQ(visited, (ints{1, 2}));
  EXPECT_EQ(contents(t.l), (ints{1, 3}));
  expect_no_walk(t.l);
}

// The order is list_higher_level, then in each round list_walk_current, list_walk_settle, the body
// and list_walk_step, and list_lower_level at the end.
TEST(List, HandWrittenWalkFollowsTheSameProtocol) {
  int_list t(4);
  std::vector<int> visited;
  // On failure no level is open and lvl would be -1, so the test must stop here.
  ASSERT_EQ(list_higher_level(&t.l), 0);
  const int lvl = t.l.level;
  while (list_element* e = list_walk_current(&t.l, lvl)) {
    list_walk_settle(&t.l, lvl);
    EXPECT_TRUE(list_element_linked(&t.l, e));
    visited.push_back(value_of(e->data));
    if (value_of(e->data) == 1) {
      list_del(&t.l, t.at(1));
      list_del(&t.l, t.at(2));
      EXPECT_FALSE(list_element_linked(&t.l, e));
    }
    // In the first round this steps from the deleted 1 over the deleted 2 to 3.
    list_walk_step(&t.l, lvl);
  }
  list_lower_level(&t.l);
  EXPECT_EQ(visited, (ints{1, 3, 4}));
  expect_no_walk(t.l);
}

TEST(List, AndDataFreeReleasesEveryData) {
  list l;
  list_init(&l);
  for (int i = 0; i < 3; i++) list_app(&l, std::malloc(16));
  EXPECT_EQ(list_and_data_free(&l, nullptr), 1);
  EXPECT_EQ(l.count, 3);  // unchanged
  EXPECT_EQ(list_and_data_free(&l, std::free), 0);
  EXPECT_EQ(l.first, nullptr);
  EXPECT_EQ(l.count, 0);
  expect_no_walk(l);
}

namespace {

struct keyed {
  int key;
  char id;
};

// Positive means the item standing earlier belongs after the later one: keys 2 and 1 give 1, so
// they change places. The plain difference needs keys close enough not to overflow int.
int by_key(const void* earlier, const void* later) {
  return static_cast<const keyed*>(earlier)->key - static_cast<const keyed*>(later)->key;
}

int int_minus(const void* earlier, const void* later) {
  return *static_cast<const int*>(earlier) - *static_cast<const int*>(later);
}

int all_equal(const void*, const void*) { return 0; }

// Takes the items by value, as the list points into this copy; the copy must not be resized until
// the list is freed. Results are copied out in list order, and the checks on prev, last and count
// catch a sort that mends only the forward links.
std::vector<keyed> sorted_by_list(std::vector<keyed> items) {
  list l;
  list_init(&l);
  for (keyed& k : items) list_app(&l, &k);
  list_sort(&l, by_key);
  std::vector<keyed> out;
  const list_element* prev = nullptr;
  for (const list_element* e = l.first; e; e = e->next) {
    EXPECT_EQ(e->prev, prev);
    out.push_back(*static_cast<keyed*>(e->data));
    prev = e;
  }
  EXPECT_EQ(l.last, prev);
  EXPECT_EQ(l.count, static_cast<int>(items.size()));
  list_free(&l);
  return out;
}

std::string ids(const std::vector<keyed>& items) {
  std::string s;
  for (const keyed& k : items) s += k.id;
  return s;
}

}  // namespace

TEST(List, SortOrdersAndKeepsTies) {
  struct sort_case {
    std::vector<keyed> items;
    const char* expected_ids;
  };
  // In the fifth case the keys 2 1 2 1 0 with ids a to e sort to 0e 1b 1d 2a 2c, so ties keep
  // their input order.
  const sort_case cases[] = {
      {{}, ""},
      {{{1, 'a'}}, "a"},
      {{{2, 'a'}, {1, 'b'}}, "ba"},
      {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}}, "ebdac"},
      {{{3, 'a'}, {3, 'b'}, {3, 'c'}}, "abc"},
      {{{4, 'a'}, {3, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}, {-1, 'f'}, {-2, 'g'}}, "gfedcba"},
  };
  for (const sort_case& c : cases) EXPECT_EQ(ids(sorted_by_list(c.items)), c.expected_ids);
}

TEST(List, SortMatchesAStableSortOnManyElements) {
  std::vector<keyed> items;
  // 7919 leaves 2 modulo 13, so the keys run 0 2 4 and so on over 13 values, giving about 77 items
  // per key. The ids repeat only every 50 items, so neighbouring ties carry different ids.
  for (int i = 0; i < 1000; i++) items.push_back({(i * 7919) % 13, static_cast<char>('A' + i % 50)});
  std::vector<keyed> expected = items;
  std::stable_sort(expected.begin(), expected.end(), [](const keyed& a, const keyed& b) { return a.key < b.key; });
  const std::vector<keyed> got = sorted_by_list(items);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); i++) {
    EXPECT_EQ(got[i].key, expected[i].key);
    EXPECT_EQ(got[i].id, expected[i].id);
  }
}

TEST(List, SortWithPlainComparators) {
  std::vector<int> v = {5, 3, 4, 1};
  list l;
  list_init(&l);
  for (int& x : v) list_app(&l, &x);
  list_sort(&l, all_equal);
  EXPECT_EQ(contents(l), (ints{5, 3, 4, 1}));
  list_sort(&l, int_minus);
  EXPECT_EQ(contents(l), (ints{1, 3, 4, 5}));
  list_free(&l);
}
