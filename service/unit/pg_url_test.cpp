// What a PostgreSQL URL may show in a message: never its password, in any of its spellings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

TEST(PgUrl, DescribedWithoutPassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://kestrix:s3cret@db.example:5432/returns?sslmode=require",
       "postgresql://kestrix@db.example:5432/returns"},
      {"postgres://kestrix@127.0.0.1/returns", "postgres://kestrix@127.0.0.1/returns"},
      {"postgresql://db.example/returns?password=s3cret", "postgresql://db.example/returns"},
      {"postgresql://k:p%40ss@[::1]:5433/r", "postgresql://k@[::1]:5433/r"},
      {"not a url", "the database"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(describe_url(url), shown) << url;
}

TEST(PgUrl, EverySpellingOfThePasswordIsScrubbed) {
  ::unsetenv("PGPASSWORD");
  const auto secrets = secrets_of("postgresql://k:p%40ss%21@h/db?application_name=x&password=other");
  const std::string message = "failed for p%40ss%21, p@ss! and other";
  const auto clean = scrub(message, secrets);
  for (const char* s : {"p%40ss%21", "p@ss!", "other"}) EXPECT_EQ(clean.find(s), std::string::npos) << clean;

  ::setenv("PGPASSWORD", "from-env", 1);
  EXPECT_EQ(scrub("x from-env y", secrets_of("postgresql://k@h/db")), "x *** y");
  ::unsetenv("PGPASSWORD");
}

}  // namespace kestrix::postgres
