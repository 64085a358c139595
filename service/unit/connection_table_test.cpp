// Which connection goes when the table is full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/connection_table.hpp"

namespace kestrix::http {

namespace {

struct Admitted {
  std::vector<std::string>& shed_log;
  ConnectionTable::Handle admit(ConnectionTable& table, const std::string& name) {
    return table.admit([this, name] { shed_log.push_back(name); });
  }
};

}  // namespace

TEST(ConnectionTable, AFullTableShedsTheLongestWaitingAndKeepsThoseServing) {
  std::vector<std::string> shed;
  Admitted a{shed};
  ConnectionTable table(3);
  auto first = a.admit(table, "first");
  auto second = a.admit(table, "second");
  auto third = a.admit(table, "third");
  EXPECT_EQ(table.open(), 3u);

  ConnectionTable::serving(first);  // its request is being answered: it stays
  auto fourth = a.admit(table, "fourth");
  ASSERT_TRUE(fourth);
  EXPECT_EQ(shed, (std::vector<std::string>{"second"}));

  // An answered connection waits again from the moment its answer went out: now the newest.
  ConnectionTable::waiting(first);
  auto fifth = a.admit(table, "fifth");
  EXPECT_EQ(shed, (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(table.open(), 3u);
  EXPECT_EQ(table.shed_count(), 2u);

  // A shed connection that ends later frees nothing twice.
  second.reset();
  third.reset();
  EXPECT_EQ(table.open(), 3u);
  fourth.reset();
  EXPECT_EQ(table.open(), 2u);
}

TEST(ConnectionTable, WhenEveryPlaceIsServingANewConnectionIsRefused) {
  std::vector<std::string> shed;
  Admitted a{shed};
  ConnectionTable table(2);
  auto one = a.admit(table, "one");
  auto two = a.admit(table, "two");
  ConnectionTable::serving(one);
  ConnectionTable::serving(two);
  EXPECT_FALSE(a.admit(table, "three"));
  EXPECT_TRUE(shed.empty());
  one.reset();
  EXPECT_TRUE(a.admit(table, "four"));
}

TEST(ConnectionTable, DefaultCapLeavesDescriptorsFree) {
  const std::pair<std::size_t, std::size_t> cases[] = {
      {1024, 768}, {256, 192}, {64, 48}, {4, 3}, {1u << 20, 10000}, {1, 1},
  };
  for (const auto& [limit, expected] : cases) EXPECT_EQ(default_max_connections(limit), expected) << limit;
}

}  // namespace kestrix::http
