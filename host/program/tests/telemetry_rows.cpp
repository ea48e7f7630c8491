// telemetry_rows.cpp - reading telemetry.csv back (telemetry_rows.h).
#include "telemetry_rows.h"

#include <gtest/gtest.h>

#include <cmath>

#include "input/text.h"
#include "integration_fixture.h"
#include "output/telemetry.h"

namespace integration {

// Problems are recorded with ADD_FAILURE, which does not stop the test, so the caller still gets
// the rows that could be read.
std::vector<Row> ReadTelemetry(const std::filesystem::path& csv)
{
    std::vector<Row> rows;
    const std::vector<std::string> lines = Lines(ReadText(csv));
    if (lines.empty()) {
        ADD_FAILURE() << csv << " has no header";
        return rows;
    }
    const std::vector<std::string> header = vhost::CsvFields(lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Skipped before the field count is checked, so a blank line is neither a row nor a
        // failure.
        if (lines[i].empty()) continue;
        const std::vector<std::string> f = vhost::CsvFields(lines[i]);
        if (f.size() != header.size()) {
            ADD_FAILURE() << csv << ": " << f.size() << " fields, not " << header.size() << ": " << lines[i];
            continue;
        }
        Row row;
        // Sizes match here, so each row holds every header column; if a name occurs twice in the
        // header, the later field wins.
        for (std::size_t c = 0; c < f.size(); ++c) row[header[c]] = f[c];
        rows.push_back(row);
    }
    return rows;
}

std::vector<Row> RowsOf(const std::vector<Row>& rows, const std::string& vessel)
{
    std::vector<Row> out;
    // at() throws std::out_of_range when the header has no "vessel" column.
    for (const Row& r : rows)
        if (r.at("vessel") == vessel) out.push_back(r);
    return out;
}

double Num(const Row& row, const std::string& column)
{
    const auto found = row.find(column);
    // A missing column returns this NaN, which makes later ordered or equality comparisons false.
    double x = std::nan("");
    if (found == row.end())
        ADD_FAILURE() << "no column " << column;
    else if (!vhost::ParseNumber(found->second, x))
        ADD_FAILURE() << column << " = \"" << found->second << "\"";
    return x;
}

double Distance(const Row& a, const Row& b)
{
    // Differences of (3, 4, 0) give 5; a NaN coordinate makes the whole distance NaN.
    const double dx = Num(a, "x_m") - Num(b, "x_m"), dy = Num(a, "y_m") - Num(b, "y_m"),
                 dz = Num(a, "z_m") - Num(b, "z_m");
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace integration
