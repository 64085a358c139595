// What a PostgreSQL URL may show in a message: never its password, in any of its spellings.
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/postgres/pg_connection.hpp"
#include "store/postgres/pg_url.hpp"
#include "store/store.hpp"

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

  // libpq reads a password holding '/', '?' or '@' (percent-encoded in the URL) whole, and so
  // does the scrubbing.
  for (const char* url : {"postgresql://k:a%2Fb%3Fc%40d@h:5432/db", "postgresql://k@h/db?password=a%2Fb%3Fc%40d"}) {
    const auto text = scrub("login failed: a/b?c@d, a%2Fb%3Fc%40d", secrets_of(url));
    EXPECT_EQ(text.find("a/b"), std::string::npos) << url << ": " << text;
    EXPECT_EQ(text.find("a%2F"), std::string::npos) << url << ": " << text;
  }
  EXPECT_EQ(describe_url("postgresql://k:a%2Fb%3Fc@h:5432/db"), "postgresql://k@h:5432/db");

  set_file_password("from-file");
  EXPECT_EQ(scrub("x from-file y", secrets_of("postgresql://k@h/db")), "x *** y");
  set_file_password({});

  ::setenv("PGPASSWORD", "from-env", 1);
  EXPECT_EQ(scrub("x from-env y", secrets_of("postgresql://k@h/db")), "x *** y");
  ::unsetenv("PGPASSWORD");
}

TEST(PgUrl, AnUnreadableUrlIsRefusedWithoutBeingRepeated) {
  const std::string url = "postgresql://k:s3cret@h:notaport/db?nonsense=1";
  const auto error = check_database_url(url);
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  EXPECT_EQ(check_database_url("postgresql://k:s3cret@h:5432/db"), "");
  EXPECT_TRUE(url_holds_password("postgresql://k:s3cret@h:5432/db"));
  EXPECT_TRUE(url_holds_password("postgresql://k@h/db?password=x"));
  EXPECT_FALSE(url_holds_password("postgresql://k@h/db"));
}

TEST(PgUrl, OnlyTheThreeFormsAreTaken) {
  const std::pair<const char*, const char*> cases[] = {
      {"sqlite:/srv/returns.db", ""},
      {"postgresql://k:s3cret@h:5432/db?sslmode=require", ""},
      {"postgres://k@h/db", ""},
      {"host=h port=5432 dbname=db user=k password='s3 cret'", ""},
      {"postgresql://k:p%40ss%2Fword@h/db", ""},
      {"/srv/returns.db", "--db takes sqlite:PATH"},
      {"returns.db", "--db takes sqlite:PATH"},
      {"sqlite:", "--db takes sqlite:PATH"},
      {"mysql://k:s3cret@h/db", "--db takes sqlite:PATH"},
      {"s3cret=x", "--db takes sqlite:PATH"},
      {"postgresql://k:s3c@ret@h/db", "not percent-encoded"},
      {"postgresql://k:s3c/ret@h/db", "not percent-encoded"},
      {"postgresql://k@h/d@b", "not percent-encoded"},
  };
  for (const auto& [address, refusal] : cases) {
    const auto error = check_database_url(address);
    if (*refusal == '\0') {
      EXPECT_EQ(error, "") << address;
    } else {
      EXPECT_NE(error.find(refusal), std::string::npos) << address << ": " << error;
      EXPECT_EQ(error.find("s3c"), std::string::npos) << error;
      EXPECT_EQ(error.find("srv"), std::string::npos) << error;
    }
  }
  EXPECT_TRUE(is_postgres_url("host=h dbname=db"));
  EXPECT_FALSE(is_postgres_url("/srv/returns.db"));
  EXPECT_TRUE(url_holds_password("host=h dbname=db password=x"));
  EXPECT_EQ(describe_url("host=h port=5433 dbname=db user=k password=x"), "postgresql://k@h:5433/db");
}

}  // namespace kestrix::postgres
