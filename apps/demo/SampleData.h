// The sample application's data: the city list (cities.csv beside the program) and the
// customers table that the first run writes into the database file.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "vcl/core/System.h"

namespace demo {

struct City {
  vcl::String Name;  // in the active code page, like every string of the layer
  vcl::String Country;
  int64_t Population = 0;
};

// Reads "city;country;population" lines (UTF-8; '#' starts a comment line). Raises
// vcl::Exception naming the file and line for a malformed line or an unreadable file.
std::vector<City> LoadCities(const vcl::String& path);

// The item string of the multi-column combo box: city, country and population, tab-separated.
vcl::String CityItem(const City& city);
// 3645000 -> "3,645,000".
vcl::String FormatPopulation(int64_t population);
// The countries of the cities, each once, in alphabetical order.
std::vector<vcl::String> CountriesOf(const std::vector<City>& cities);

// A start-up failure's message: the cause's, prefixed with "what path: " unless the cause
// already names the file.
vcl::String NamingTheFile(const vcl::String& what, const vcl::String& path,
                          const std::exception& cause);

// True when `database` names a PostgreSQL server (a postgresql:// URI or a key=value
// connection string) rather than a database file or an SQLite file: URI.
bool IsServerDatabase(const vcl::String& database);

// Creates the customers table with its sample rows when the database has none yet; leaves an
// existing table (and what the user changed in it) alone. Creates the file's folder; on a
// server (IsServerDatabase), creates the table in the database the string names.
// The path is the layer's string; the table's text is UTF-8. Raises vcl::Exception naming
// the file and the cause when it cannot.
void EnsureDatabase(const vcl::String& path);

// The most rows FillCustomers makes.
inline constexpr int64_t kMaxGeneratedCustomers = 1000000;

// Adds generated customers ("Customer 0000001", ...) until the customers table (made by
// EnsureDatabase) holds `rows` rows; never deletes any. `progress(done, rows)` is told after
// each batch. Raises vcl::Exception for more than kMaxGeneratedCustomers rows or when the
// database refuses.
void FillCustomers(const vcl::String& database, int64_t rows,
                   const std::function<void(int64_t done, int64_t rows)>& progress);

// Where the database lives unless the command line says: $XDG_DATA_HOME/ombrix-demo/
// demo.sqlite, else ~/.local/share/ombrix-demo/demo.sqlite. Raises when neither variable
// names a folder.
vcl::String DefaultDatabasePath();

}  // namespace demo
