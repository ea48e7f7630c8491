// telemetry_rows.h - a run's telemetry.csv read back for the tests: each row
// a map from column name to value, one vessel's rows in time order, values
// as numbers.
#ifndef HOST_TELEMETRY_ROWS_H
#define HOST_TELEMETRY_ROWS_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace integration {

// One telemetry row: column name -> value.
using Row = std::map<std::string, std::string>;

// Every row of the file, in its order (a test failure when the file has no
// header or a row has another number of fields).
std::vector<Row> ReadTelemetry(const std::filesystem::path& csv);
// The rows of one vessel, in time order.
std::vector<Row> RowsOf(const std::vector<Row>& rows, const std::string& vessel);
// A value as a number (a test failure, and NaN, when it is none).
double Num(const Row& row, const std::string& column);
// How far apart the positions of two rows are (both relative to one body).
double Distance(const Row& a, const Row& b);

}  // namespace integration

#endif  // HOST_TELEMETRY_ROWS_H
