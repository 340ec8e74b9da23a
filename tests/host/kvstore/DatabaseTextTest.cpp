#include "host/kvstore/DatabaseText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "host/kvstore/KeyValueStores.h"

namespace qvt::host {
namespace {

TEST(DatabaseTextTest, KindPathPasswordAndMaskedText) {
  struct Row {
    std::string text;
    CDatabaseKind kind;
    std::string path;
    std::string password;
    std::string masked;
  };
  constexpr CDatabaseKind kSqlite = CDatabaseKind::kSqlite;
  constexpr CDatabaseKind kPostgres = CDatabaseKind::kPostgres;
  const std::vector<Row> rows = {
      {"kv.db", kSqlite, "kv.db", "", "kv.db"},
      {"sqlite:/var/lib/a=b.db", kSqlite, "/var/lib/a=b.db", "", "sqlite:/var/lib/a=b.db"},
      {"./a=b.db", kSqlite, "./a=b.db", "", "./a=b.db"},
      {"postgresql://dhcp:s3cret@db.example:5432/kv", kPostgres, "", "s3cret",
       "postgresql://dhcp:****@db.example:5432/kv"},
      {"postgres://dhcp@db/kv?sslmode=require&password=p%40ss", kPostgres, "", "p@ss",
       "postgres://dhcp@db/kv?sslmode=require&password=****"},
      {"postgresql://%2Frun%2Fpg/kv", kPostgres, "", "", "postgresql://%2Frun%2Fpg/kv"},
      {"host=/run/pg dbname=kv password=s3cret user=dhcp", kPostgres, "", "s3cret",
       "host=/run/pg dbname=kv password=**** user=dhcp"},
      {"host=db password='a \\'b' user=u", kPostgres, "", "a 'b", "host=db password=**** user=u"},
      {"dbname=kv password=", kPostgres, "", "", "dbname=kv password="},
      {"dbname=kv password", kPostgres, "", "", "dbname=kv password"},
      {"dbname=kv passwordsecret", kPostgres, "", "secret", "dbname=kv password****"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const CDatabaseText text = readDatabaseText(row.text);
    EXPECT_EQ(text.kind, row.kind);
    EXPECT_EQ(text.path, row.path);
    EXPECT_EQ(text.password, row.password);
    EXPECT_EQ(maskedDatabaseText(row.text), row.masked);
  }
}

TEST(DatabaseTextTest, EmptyTextNamesNoDatabase) {
  EXPECT_EQ(qvt_test::errorText([] { openKeyValueStore("sqlite:", {}); }),
            "Cannot open key-value database 'sqlite:'. (No database file given.)");
}

}  // namespace
}  // namespace qvt::host
