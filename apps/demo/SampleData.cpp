#include "SampleData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "vcl/core/SysUtils.h"
#include "vcl/db/PgConnection.h"
#include "vcl/db/SQLiteDatabase.h"

namespace demo {

namespace {

// The members point to string literals, which live as long as the program, so nothing is freed.
// Their order is that of the initializers in kCustomers.
struct Customer {
  const char* Name;
  const char* Company;
  const char* City;
  const char* Phone;
  const char* Email;
};

// Invented people and firms, in UTF-8 as the database holds them. Their letters come from
// several code pages (1250 Polish, 1251 Russian, 1253 Greek, 1254 Turkish besides the Western
// 1252): each shows in full under its own locale and with '?' for what another lacks.
constexpr Customer kCustomers[] = {
    {"Anna Becker", "Becker Feinkost", "Berlin", "+49 30 5550 1234",
     "anna@becker-feinkost.example"},
    {"Bruno Costa", "Costa & Filhos", "Lisbon", "+351 21 555 0198", "bruno@costafilhos.example"},
    {"Chloé Martin", "Atelier Martin", "Lyon", "+33 4 55 50 12 34", "chloe@ateliermartin.example"},
    {"Daniel Novak", "Novak Trading", "Prague", "+420 2 5550 4411", "dnovak@novaktrading.example"},
    {"Elena Rossi", "Rossi Tessuti", "Milan", "+39 02 5550 7788", "elena@rossitessuti.example"},
    {"Felix Wagner", "Wagner Maschinenbau", "Stuttgart", "+49 711 5550 220",
     "f.wagner@wagner-mb.example"},
    {"Νίκος Παπαδόπουλος", "Ελιές Παπαδόπουλος", "Αθήνα", "+30 21 0555 0123",
     "nikos@papadopoulos.example"},
    {"Hugo Janssens", "Janssens Koffie", "Antwerp", "+32 3 555 01 77",
     "hugo@janssenskoffie.example"},
    {"Ines García", "Cerámica García", "Valencia", "+34 96 555 0142",
     "ines@ceramicagarcia.example"},
    {"Jonas Berg", "Fjord Fisk AS", "Bergen", "+47 55 55 01 23", "jonas@fjordfisk.example"},
    {"Łucja Wiśniewska", "Wiśniewska Meble", "Łódź", "+48 42 555 0133",
     "lucja@wisniewskameble.example"},
    {"Lars Madsen", "Madsen Cykler", "Aarhus", "+45 86 55 50 12", "lars@madsencykler.example"},
    {"Ирина Смирнова", "Смирнова и партнёры", "Москва", "+7 495 555 0101",
     "irina@smirnova.example"},
    {"Noah Fischer", "Alpenblick Reisen", "Innsbruck", "+43 512 5550 99",
     "noah@alpenblick.example"},
    {"Olivia Brown", "Brown & Hale", "Manchester", "+44 161 555 0147", "olivia@brownhale.example"},
    {"Pablo Herrera", "Herrera Café", "Medellín", "+57 4 555 0123", "pablo@herreracafe.example"},
    {"Quentin Dubois", "Dubois Vins", "Bordeaux", "+33 5 55 50 45 67",
     "quentin@duboisvins.example"},
    {"Rosa Silva", "Silva Têxteis", "Porto", "+351 22 555 0166", "rosa@silvatexteis.example"},
    {"Sven Koch", "Koch Elektronik", "Hamburg", "+49 40 5550 3321", "sven@koch-elektronik.example"},
    {"Tomás Ortega", "Ortega Libros", "Madrid", "+34 91 555 0178", "tomas@ortegalibros.example"},
    {"Ursula Meier", "Meier Uhren", "Zurich", "+41 44 555 01 23", "ursula@meieruhren.example"},
    {"Victor Petit", "Petit Imprimerie", "Montréal", "+1 514 555 0190",
     "victor@petitimprimerie.example"},
    {"Wiebke Janssen", "Janssen Tee", "Bremen", "+49 421 5550 876", "wiebke@janssentee.example"},
    {"Yusuf Demir", "Demir Halı", "Istanbul", "+90 212 555 0145", "yusuf@demirhali.example"},
};

}  // namespace

std::vector<City> LoadCities(const vcl::String& path) {
  std::ifstream in(path);
  if (!in) throw vcl::Exception("Cannot read the city list " + path);
  std::vector<City> cities;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Removes the carriage return of a CRLF file; left in place, it would follow the population
    // and fail the end-of-number check below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Skipped lines have already been counted, so the line number in an error message matches the
    // file.
    if (line.empty() || line[0] == '#') continue;
    const size_t a = line.find(';');
    // When the first semicolon is missing, b becomes npos as well, so the one test below covers
    // both separators. For "Lyon;France;500", a is 4 and b is 11: the country is the 6 characters
    // from position 5, and the population starts at 12.
    const size_t b = a == std::string::npos ? a : line.find(';', a + 1);
    if (b == std::string::npos)
      throw vcl::Exception(path + "(" + std::to_string(lineNo) +
                           "): expected city;country;population");
    City c;
    // Conversion comes after the split: in UTF-8 the byte for ';' is never part of another
    // character, so the search cannot cut a letter in two.
    c.Name = vcl::Utf8ToAnsi(line.substr(0, a));
    c.Country = vcl::Utf8ToAnsi(line.substr(a + 1, b - a - 1));
    const std::string pop = line.substr(b + 1);
    char* end = nullptr;
    c.Population = std::strtoll(pop.c_str(), &end, 10);
    // The number must reach the end of the line, so "500x" or a fourth field is refused. An empty
    // population needs its own test, because strtoll would return 0 with end already on the
    // terminator.
    if (c.Name.empty() || pop.empty() || *end != '\0' || c.Population < 0)
      throw vcl::Exception(path + "(" + std::to_string(lineNo) + "): malformed line");
    cities.push_back(std::move(c));
  }
  return cities;
}

// Expects a number that is not negative, as LoadCities ensures, because a minus sign would be
// counted as a digit.
vcl::String FormatPopulation(int64_t population) {
  std::string digits = std::to_string(population);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three. For 3645000 that is
    // at i = 1 (6 left) and i = 4 (3 left). The test for i > 0 keeps 645000 from starting with a
    // comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

vcl::String NamingTheFile(const vcl::String& what, const vcl::String& path,
                          const std::exception& cause) {
  const vcl::String message = cause.what();
  if (message.find(path) != vcl::String::npos) return message;
  return what + " " + path + ": " + message;
}

// The order of the parts fixes the column numbers that the order form's ShowCity reads.
vcl::String CityItem(const City& city) {
  return city.Name + "\t" + city.Country + "\t" + FormatPopulation(city.Population);
}

// The set does both jobs: it drops repeated countries and hands the rest back in sorted order.
std::vector<vcl::String> CountriesOf(const std::vector<City>& cities) {
  std::set<vcl::String> unique;
  for (const City& c : cities) unique.insert(c.Country);
  return {unique.begin(), unique.end()};
}

bool IsServerDatabase(const vcl::String& database) {
  // An SQLite URI (file:orders.sqlite?mode=ro) has '=' signs too.
  if (database.rfind("file:", 0) == 0) return false;
  return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0 ||
         database.find('=') != vcl::String::npos;
}

namespace {

void EnsureServerDatabase(const vcl::String& conninfo) {
  using vcl::TFieldValue;
  vcl::db::PgConnection db(conninfo, {});
  // to_regclass gives NULL for a table that does not exist instead of raising an error, so a value
  // that is not NULL means there is nothing to do.
  if (!db.Exec("SELECT to_regclass('customers')").IsNull(0, 0)) return;
  // PostgreSQL includes CREATE TABLE in the transaction. A run that fails among the inserts
  // therefore leaves no half-filled table, which the check above would take for a finished one on
  // the next start.
  vcl::db::PgConnection::Transaction tx(db);
  db.Exec(
      "CREATE TABLE customers (id serial PRIMARY KEY, name text NOT NULL DEFAULT '', "
      "company text NOT NULL DEFAULT '', city text NOT NULL DEFAULT '', "
      "phone text NOT NULL DEFAULT '', email text NOT NULL DEFAULT '')",
      {}, false);
  db.Exec("CREATE INDEX customers_by_name ON customers (name, id)", {}, false);
  // The names are UTF-8 and may hold letters the code page lacks: they travel as hex, which
  // every code page holds, and the server decodes them.
  auto hex = [](const char* utf8) {
    static const char kDigits[] = "0123456789abcdef";
    vcl::String out;
    for (const char* p = utf8; *p; ++p) {
      // The cast matters where char is signed: bytes above 127 would be negative and index before
      // the table. The letter é, bytes C3 A9, becomes "c3a9".
      out += kDigits[static_cast<unsigned char>(*p) >> 4];
      out += kDigits[static_cast<unsigned char>(*p) & 15];
    }
    return TFieldValue::Text(out);
  };
  for (const Customer& c : kCustomers) {
    // The hex strings are bound in the order of the column list; decode turns each back into bytes
    // and convert_from reads those as UTF-8.
    db.Exec(
        "INSERT INTO customers (name, company, city, phone, email) VALUES "
        "(convert_from(decode($1, 'hex'), 'UTF8'), convert_from(decode($2, 'hex'), 'UTF8'), "
        "convert_from(decode($3, 'hex'), 'UTF8'), convert_from(decode($4, 'hex'), 'UTF8'), "
        "convert_from(decode($5, 'hex'), 'UTF8'))",
        {hex(c.Name), hex(c.Company), hex(c.City), hex(c.Phone), hex(c.Email)}, false);
  }
  tx.Commit();
}

void SeedDatabase(const vcl::String& path) {
  const std::filesystem::path file(vcl::SystemFileName(path));
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) throw vcl::Exception("cannot create its folder (" + ec.message() + ")");
  }
  auto db = vcl::db::SQLiteDatabase::Open(vcl::SystemFileName(path));
  {
    // Only a new table gets the sample rows: customers the user deleted stay deleted.
    vcl::db::Query exists(
        *db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'customers'");
    if (exists.Step()) return;
  }
  vcl::db::SQLiteDatabase::WriteTransaction tx(*db);
  db->Exec(
      "CREATE TABLE customers ("
      " id INTEGER PRIMARY KEY,"
      " name TEXT NOT NULL DEFAULT '',"
      " company TEXT NOT NULL DEFAULT '',"
      " city TEXT NOT NULL DEFAULT '',"
      " phone TEXT NOT NULL DEFAULT '',"
      " email TEXT NOT NULL DEFAULT '');"
      "CREATE INDEX customers_by_name ON customers(name);");
  for (const Customer& c : kCustomers) {
    // The table holds UTF-8: the data set converts to and from the code page.
    vcl::db::Query insert(
        *db, "INSERT INTO customers (name, company, city, phone, email) VALUES (?, ?, ?, ?, ?)");
    insert.Bind(1, c.Name).Bind(2, c.Company).Bind(3, c.City).Bind(4, c.Phone).Bind(5, c.Email);
    insert.Run();
  }
  tx.Commit();
}

}  // namespace

void EnsureDatabase(const vcl::String& path) {
  if (IsServerDatabase(path)) {
    try {
      return EnsureServerDatabase(path);
    } catch (const std::runtime_error& e) {
      throw vcl::Exception(e.what());
    }
  }
  try {
    SeedDatabase(path);
  } catch (const std::exception& e) {
    throw vcl::Exception(NamingTheFile("Cannot open the database", path, e));
  }
}

namespace {

// Customers per transaction: a progress line after each.
constexpr int64_t kFillBatch = 20000;

}  // namespace

void FillCustomers(const vcl::String& database, int64_t rows,
                   const std::function<void(int64_t, int64_t)>& progress) {
  if (rows < 0 || rows > kMaxGeneratedCustomers)
    throw vcl::Exception("The customers table is filled with 0 to " +
                         vcl::IntToStr(kMaxGeneratedCustomers) + " rows, not " +
                         vcl::IntToStr(rows));
  // Generated from the row's number alone: the same on every run and on both databases.
  if (IsServerDatabase(database)) {
    try {
      vcl::db::PgConnection db(database, {});
      int64_t have = std::stoll(db.Exec("SELECT count(*) FROM customers").Text(0, 0));
      while (have < rows) {
        const int64_t upto = std::min(rows, have + kFillBatch);
        db.Exec(
            "INSERT INTO customers (name, company, city, phone, email) SELECT "
            "'Customer ' || lpad(g::text, 7, '0'), 'Company ' || (g % 997), "
            "(ARRAY['Berlin', 'Lyon', 'Porto', 'Turin', 'Ghent'])[1 + g % 5], "
            "'+49 30 ' || lpad(g::text, 7, '0'), 'customer' || g || '@example.org' "
            "FROM generate_series($1::bigint, $2::bigint) g",
            {vcl::TFieldValue::Integer(have + 1), vcl::TFieldValue::Integer(upto)});
        have = upto;
        if (progress) progress(have, rows);
      }
    } catch (const std::runtime_error& e) {
      throw vcl::Exception(e.what());
    }
    return;
  }
  try {
    auto db = vcl::db::SQLiteDatabase::Open(vcl::SystemFileName(database));
    int64_t have = 0;
    {
      vcl::db::Query count(*db, "SELECT count(*) FROM customers");
      if (count.Step()) have = count.ColumnInteger(0);
    }
    while (have < rows) {
      const int64_t upto = std::min(rows, have + kFillBatch);
      vcl::db::SQLiteDatabase::WriteTransaction tx(*db);
      vcl::db::Query insert(
          *db,
          "WITH RECURSIVE k(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM k WHERE i < ?2) "
          "INSERT INTO customers (name, company, city, phone, email) SELECT "
          "printf('Customer %07d', i), 'Company ' || (i % 997), "
          "CASE i % 5 WHEN 0 THEN 'Berlin' WHEN 1 THEN 'Lyon' WHEN 2 THEN 'Porto' "
          "WHEN 3 THEN 'Turin' ELSE 'Ghent' END, printf('+49 30 %07d', i), "
          "'customer' || i || '@example.org' FROM k");
      insert.Bind(1, have + 1).Bind(2, upto);
      insert.Run();
      tx.Commit();
      have = upto;
      if (progress) progress(have, rows);
    }
  } catch (const vcl::Exception&) {
    throw;
  } catch (const std::exception& e) {
    throw vcl::Exception(NamingTheFile("Cannot fill the customers table of", database, e));
  }
}

// Only builds the path; the folder is created later by EnsureDatabase. With HOME=/home/u and no
// XDG_DATA_HOME the result is /home/u/.local/share/ombrix-demo/demo.sqlite.
vcl::String DefaultDatabasePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  // A variable that is set but empty counts as unset, here and for HOME, so that the path does not
  // become relative to the current folder.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home)
      throw vcl::Exception("Neither XDG_DATA_HOME nor HOME is set: give --database PATH");
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return (base / "ombrix-demo" / "demo.sqlite").string();
}

}  // namespace demo
